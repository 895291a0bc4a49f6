// A small X session manager (XSMP over ICE) for the desktop tests: it takes one client at a time and does what
// a desktop's session manager does at a checkpoint or a logout, when the test tells it to.
//
// It prints, one line each: "listening <SESSION_MANAGER value>" first, then what the client does: "registered",
// "interact-request <normal|error>" (always granted at once), "interact-done <cancel-shutdown 0|1>",
// "save-done <success 0|1>", "closed". It reads commands from its input, one a line:
//   save <shutdown 0|1> <none|errors|any>   SaveYourself (global and local) with that interaction style
//   die | cancelled | complete              Die, ShutdownCancelled, SaveComplete
// It ends when its input ends.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

SmsConn g_client = nullptr;

void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

Bool AnyLocalHost(char* /*hostName*/)
{
    return True; // the tests' own desktop: whoever can reach the socket may connect
}

Status RegisterClient(SmsConn conn, SmPointer, char*)
{
    char* id = SmsGenerateClientID(conn);
    SmsRegisterClientReply(conn, id);
    std::free(id);
    Say("registered");
    return 1;
}

void InteractRequest(SmsConn conn, SmPointer, int dialogType)
{
    Say(std::string("interact-request ") + (dialogType == SmDialogError ? "error" : "normal"));
    SmsInteract(conn);
}

void InteractDone(SmsConn, SmPointer, Bool cancelShutdown)
{
    Say("interact-done " + std::to_string(cancelShutdown ? 1 : 0));
}

void SaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
void Phase2Request(SmsConn conn, SmPointer)
{
    SmsSaveYourselfPhase2(conn);
}

void SaveYourselfDone(SmsConn, SmPointer, Bool success)
{
    Say("save-done " + std::to_string(success ? 1 : 0));
}

void CloseConnection(SmsConn conn, SmPointer, int count, char** reasons)
{
    SmFreeReasons(count, reasons);
    IceConn ice = SmsGetIceConnection(conn);
    SmsCleanUp(conn);
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    g_client = nullptr;
    Say("closed");
}

void SetProperties(SmsConn, SmPointer, int count, SmProp** props)
{
    for (int i = 0; i < count; ++i)
        SmFreeProperty(props[i]);
    std::free(props);
}

void DeleteProperties(SmsConn, SmPointer, int count, char** names)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

void GetProperties(SmsConn conn, SmPointer)
{
    SmsReturnProperties(conn, 0, nullptr);
}

Status NewClient(SmsConn conn, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**)
{
    g_client = conn;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
            SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
            SmsGetPropertiesProcMask;
    callbacks->register_client.callback = RegisterClient;
    callbacks->interact_request.callback = InteractRequest;
    callbacks->interact_done.callback = InteractDone;
    callbacks->save_yourself_request.callback = SaveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = Phase2Request;
    callbacks->save_yourself_done.callback = SaveYourselfDone;
    callbacks->close_connection.callback = CloseConnection;
    callbacks->set_properties.callback = SetProperties;
    callbacks->delete_properties.callback = DeleteProperties;
    callbacks->get_properties.callback = GetProperties;
    return 1;
}

void Command(const std::string& line)
{
    if (!g_client) {
        Say("error no client");
        return;
    }
    int shutdown = 0;
    char style[16] = "";
    if (std::sscanf(line.c_str(), "save %d %15s", &shutdown, style) == 2) {
        const int interact = std::strcmp(style, "any") == 0      ? SmInteractStyleAny
                             : std::strcmp(style, "errors") == 0 ? SmInteractStyleErrors
                                                                 : SmInteractStyleNone;
        SmsSaveYourself(g_client, SmSaveBoth, shutdown ? True : False, interact, False);
    } else if (line == "die") {
        SmsDie(g_client);
    } else if (line == "cancelled") {
        SmsShutdownCancelled(g_client);
    } else if (line == "complete") {
        SmsSaveComplete(g_client);
    } else {
        Say("error unknown command " + line);
    }
    IceFlush(SmsGetIceConnection(g_client));
}

} // namespace

int main()
{
    // ICE's own handler for a broken connection ends the process: a client that is killed must not.
    IceSetIOErrorHandler([](IceConn) {});
    char error[256] = "";
    if (!SmsInitialize("orvana-tests", "1", NewClient, nullptr, AnyLocalHost, sizeof error, error)) {
        std::fprintf(stderr, "session manager: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj* listeners = nullptr;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "session manager: %s\n", error);
        return 1;
    }
    std::string local;
    for (int i = 0; i < count; ++i) {
        IceSetHostBasedAuthProc(listeners[i], AnyLocalHost);
        char* id = IceGetListenConnectionString(listeners[i]);
        if (std::strncmp(id, "local/", 6) == 0 && local.empty())
            local = id;
        std::free(id);
    }
    if (local.empty()) {
        std::fprintf(stderr, "session manager: no local socket\n");
        return 1;
    }
    Say("listening " + local);

    std::vector<IceConn> connections;
    std::string input;
    for (;;) {
        std::vector<pollfd> fds{{STDIN_FILENO, POLLIN, 0}};
        for (int i = 0; i < count; ++i)
            fds.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
        for (IceConn conn : connections)
            fds.push_back({IceConnectionNumber(conn), POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0)
            continue;
        if (fds[0].revents) {
            char buffer[256];
            const ssize_t size = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (size <= 0)
                return 0;
            input.append(buffer, size);
            for (std::size_t end; (end = input.find('\n')) != std::string::npos;) {
                Command(input.substr(0, end));
                input.erase(0, end + 1);
            }
        }
        for (int i = 0; i < count; ++i) {
            if (!fds[1 + i].revents)
                continue;
            IceAcceptStatus status;
            if (IceConn conn = IceAcceptConnection(listeners[i], &status))
                connections.push_back(conn);
        }
        std::vector<IceConn> open;
        for (std::size_t i = 0; i < connections.size(); ++i) {
            IceConn conn = connections[i];
            if (!fds[1 + count + i].revents) {
                open.push_back(conn);
                continue;
            }
            const bool setUp = IceConnectionStatus(conn) != IceConnectPending;
            const IceProcessMessagesStatus result = IceProcessMessages(conn, nullptr, nullptr);
            if (result == IceProcessMessagesConnectionClosed)
                continue; // closed by the client's CloseConnection, already let go
            const IceConnectStatus status = IceConnectionStatus(conn);
            if (result == IceProcessMessagesSuccess &&
                (status == IceConnectAccepted || (!setUp && status == IceConnectPending))) {
                open.push_back(conn);
                continue;
            }
            // The client went away without a word (killed, or its connection broke).
            if (g_client && SmsGetIceConnection(g_client) == conn) {
                SmsCleanUp(g_client);
                g_client = nullptr;
                Say("closed");
            }
            IceSetShutdownNegotiation(conn, False);
            IceCloseConnection(conn);
        }
        connections = open;
    }
}
