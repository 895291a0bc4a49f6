#pragma once

#include <QFunctionPointer>

namespace orvana {

// Loads one of the program's own modules (orvana_sound, orvana_print, orvana_update) on first use, so that
// Qt Multimedia, Qt PrintSupport and Qt Network stay off the start path. Looks beside the executable, then
// in the installed module folder. Returns nullptr when the module or the symbol is missing.
class ModuleLoader {
public:
    static QFunctionPointer resolve(const char* moduleName, const char* symbol);

    template <typename Function> static Function* resolveAs(const char* moduleName, const char* symbol)
    {
        return reinterpret_cast<Function*>(resolve(moduleName, symbol));
    }
};

} // namespace orvana
