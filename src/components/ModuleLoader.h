#pragma once

#include <QLoggingCategory>
#include <QObject>

namespace orvana {

Q_DECLARE_LOGGING_CATEGORY(lcModules)

// Loads one of the program's own modules (orvana_sound, orvana_print, orvana_update) on first use, so that
// Qt Multimedia, Qt PrintSupport and Qt Network stay off the start path. Each module is a Qt plugin whose
// root object implements one interface (SoundModule, PrintModule, UpdateModule). The loader looks beside the
// executable, then in the installed module folder; a module that stays missing is logged with the reasons
// the loader gave.
class ModuleLoader {
public:
    // The module's root object as Interface; nullptr when the module cannot be loaded or is not one.
    template <typename Interface> static Interface* load(const char* moduleName)
    {
        return qobject_cast<Interface*>(rootObject(moduleName, qobject_interface_iid<Interface*>()));
    }

private:
    static QObject* rootObject(const char* moduleName, const char* interfaceId);
};

} // namespace orvana
