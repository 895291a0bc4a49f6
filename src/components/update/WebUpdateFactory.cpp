/*
 * extern "C" keeps the symbol name unmangled; a null options pointer falls back to
 * default-constructed WebUpdateOptions, and the new object gets the given parent.
 */
#include "components/update/NetworkWebUpdate.h"

extern "C" Q_DECL_EXPORT orvana::WebUpdate* orvana_create_web_update(QObject* parent,
                                                                     const orvana::WebUpdateOptions* options)
{
    return new orvana::NetworkWebUpdate(options ? *options : orvana::WebUpdateOptions{}, parent);
}
