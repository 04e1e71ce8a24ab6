#include "links/MusicLink.h"

#include "notes_store/iPodLink.h"
#include "rbframework/Crypto.h"

namespace MusicLink {

rb::String Attribute(const rb::Dictionary& filter) {
    if (filter.Count() == 0)
        return {};
    rb::String query;
    for (rb::Int32 i = 0; i < filter.Count(); ++i) {
        const rb::Variant key = filter.Key(i);
        if (i > 0)
            query += '&';
        query += key.StringValue() + "=" + rb::EncodeURLComponent(filter.Value(key).StringValue());
    }
    return "HREF=\"ipod:music?" + query + "\"";
}

rb::String Sentence(const rb::Ref<rb::Dictionary>& filter) {
    if (!filter || filter->Count() == 0)
        return kNoLinkSelected;
    iPodLink link;
    link.MusicFilter = filter;
    return link.Description();
}

} // namespace MusicLink
