/*
 * Both functions hand the work to iPodLink: the attribute comes straight from the filter, the
 * sentence from a temporary link that holds it.
 */
#include "links/MusicLink.h"

#include "notes_store/iPodLink.h"

namespace MusicLink {

rb::String Attribute(const rb::Dictionary& filter) { return iPodLink::MusicLinkAttribute(filter); }

rb::String Sentence(const rb::Ref<rb::Dictionary>& filter) {
    if (!filter || filter->Count() == 0)
        return kNoLinkSelected;
    iPodLink link;
    link.MusicFilter = filter;
    return link.Description();
}

} // namespace MusicLink
