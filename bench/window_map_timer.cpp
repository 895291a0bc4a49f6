// Times one start of a program as a user sees it: from exec until the X server maps its window, taken
// from the server's own events on the root window, so that no polling process adds its start to the figure.
// Beside the time, the processor time the program's threads had used by then, which a busy machine
// disturbs far less, and the page faults it had taken. Then, after a pause for the first activation, reads the
// program's peak resident memory and which of Qt's heavy modules it has loaded, and ends it.
//
// Usage: window_map_timer TITLE_PREFIX SETTLE_MS PROGRAM [ARGUMENTS...]
// Prints: <ms to map> <processor ms to map> <ms to create> <peak kB> <heavy modules, or "none">
//         <page faults to map>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

extern char** environ;

namespace {

double millisecondsSince(const timespec& start)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec - start.tv_sec) * 1e3 +
           static_cast<double>(now.tv_nsec - start.tv_nsec) / 1e6;
}

// The window's title as the program set it: the UTF-8 name first, then the old Latin-1 one.
std::string titleOf(Display* display, Window window)
{
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    for (const auto& [property, type] :
         {std::pair{netWmName, utf8}, std::pair{Atom(XA_WM_NAME), Atom(AnyPropertyType)}}) {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &format, &count, &left,
                               &data) == Success &&
            data != nullptr) {
            std::string title(reinterpret_cast<const char*>(data), count);
            XFree(data);
            if (!title.empty())
                return title;
        }
    }
    return {};
}

std::string statusField(pid_t pid, const char* field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::to_string(std::strtol(line.c_str() + std::strlen(field), nullptr, 10));
    return "0";
}

// The time on a processor of all the program's threads so far (the scheduler's own account, in nanoseconds).
double processorMilliseconds(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (dir == nullptr)
        return -1;
    double total = 0;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream schedstat(tasks + "/" + entry->d_name + "/schedstat");
        double onCpuNs = 0;
        if (schedstat >> onCpuNs)
            total += onCpuNs / 1e6;
    }
    closedir(dir);
    return total;
}

// Minor and major page faults of all the program's threads so far (/proc/PID/stat, fields 10 and 12).
long pageFaults(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t nameEnd = line.rfind(')'); // the command's name may hold spaces and parentheses
    if (nameEnd == std::string::npos)
        return -1;
    std::istringstream fields(line.substr(nameEnd + 1));
    std::string field;
    long faults = 0;
    for (int i = 3; i <= 12 && fields >> field; ++i)
        if (i == 10 || i == 12)
            faults += std::strtol(field.c_str(), nullptr, 10);
    return faults;
}

std::string heavyModules(pid_t pid)
{
    std::set<std::string> found;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);)
        for (const char* name : {"libQt6Multimedia", "libQt6Network", "libQt6PrintSupport", "libQt6Svg"})
            if (line.find(name) != std::string::npos)
                found.insert(name);
    std::string list;
    for (const std::string& name : found)
        list += (list.empty() ? "" : ",") + name;
    return list.empty() ? "none" : list;
}

void end(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s TITLE_PREFIX SETTLE_MS PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    const std::string prefix = argv[1];
    const int settleMs = std::atoi(argv[2]);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open the display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    // Every top-level window's creation and mapping is reported to a client listening on the root window.
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[3], nullptr, nullptr, argv + 3, environ) != 0) {
        std::perror(argv[3]);
        return 2;
    }

    double createdMs = -1;
    double mappedMs = -1;
    double processorMs = -1;
    long faults = -1;
    std::set<Window> created;
    while (mappedMs < 0) {
        if (XPending(display) == 0) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                std::fprintf(stderr, "%s ended before its window was mapped\n", argv[3]);
                return 1;
            }
            if (millisecondsSince(start) > 30000) {
                std::fprintf(stderr, "%s mapped no window titled \"%s...\" in 30 s\n", argv[3], prefix.c_str());
                end(pid);
                return 1;
            }
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            poll(&fd, 1, 50);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        const double at = millisecondsSince(start);
        if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
            if (createdMs < 0)
                createdMs = at;
            created.insert(event.xcreatewindow.window);
        } else if (event.type == MapNotify && event.xmap.event == root && created.count(event.xmap.window) != 0 &&
                   titleOf(display, event.xmap.window).rfind(prefix, 0) == 0) {
            mappedMs = at;
            processorMs = processorMilliseconds(pid);
            faults = pageFaults(pid);
        }
    }
    usleep(static_cast<useconds_t>(settleMs) * 1000);
    std::printf("%.2f %.2f %.2f %s %s %ld\n", mappedMs, processorMs, createdMs, statusField(pid, "VmHWM:").c_str(),
                heavyModules(pid).c_str(), faults);
    end(pid);
    XCloseDisplay(display);
    return 0;
}
