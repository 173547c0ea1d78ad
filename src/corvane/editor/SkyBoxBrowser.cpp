/*
 * Returns a newly allocated browser, held by the returned reference.
 */
#include "corvane/editor/SkyBoxBrowser.h"

namespace vesk {

SmartReference<SkyBoxBrowser> SkyBoxBrowser::allocInstance(Editor*)
{
    return SmartReference<SkyBoxBrowser>(new SkyBoxBrowser());
}

} // namespace vesk
