// The music database as nested dictionaries, made from the store's nodes at the
// first call that needs them, and the groupings and playlist members over them.
#include "links/iPodDatabaseStore.h"
#include "rbframework/Exceptions.h"
#include "rbframework/RunLoop.h"
#include "rbframework/Text.h"

using namespace ipoddb;

// Recurses over the node tree. A collection becomes a Collection of its items' conversions, in
// order. A track list becomes a Dictionary from each item's id to its converted node. A record
// becomes a Dictionary from each entry's key text to its value. Each list item yields to the run
// loop.
rb::Variant iPodDatabase::Dictionaries(rb::UInt32 node) const {
    const Store& s = *mStore;
    const Node n = s.nodes[node];
    if (n.kind == NodeKind::Collection) {
        auto list = rb::New<rb::Collection>();
        for (UInt32 i = n.first; i < n.first + n.count; ++i) {
            list->Add(Dictionaries(s.items[i].node));
            rb::YieldToRunLoop();
        }
        return rb::Variant(list);
    }
    auto d = rb::New<rb::Dictionary>();
    if (n.kind == NodeKind::TrackList) {
        for (UInt32 i = n.first; i < n.first + n.count; ++i) {
            // The key is the item's Int32 id as a number Variant, the same kind of key
            // PlaylistTracks looks tracks up with.
            d->Value(rb::Variant(s.items[i].id), Dictionaries(s.items[i].node));
            rb::YieldToRunLoop();
        }
        return rb::Variant(d);
    }
    for (UInt32 i = n.first; i < n.first + n.count; ++i) {
        const Entry& e = s.entries[i];
        rb::Variant value;
        switch (e.kind) {
        case Kind::Text:
            value = rb::Variant(s.Text(e));
            break;
        case Kind::Int:
            // The stored 32 bits are read as signed, so an `a` of 4294967295 gives -1.
            value = rb::Variant(static_cast<Int32>(e.a));
            break;
        case Kind::Bool:
            value = rb::Variant(e.a != 0);
            break;
        case Kind::TrackId:
            // The unsigned id as decimal text, so 4294967295 stays "4294967295"; TrackIdFromText
            // maps that text back to the track list's key -1.
            value = rb::Variant(std::to_string(e.a));
            break;
        case Kind::Node:
            value = Dictionaries(e.a);
            break;
        }
        // Entry keys, which have the top bit set, give texts such as "Playlist Item 3". Other keys
        // give their known text or their tag's four bytes.
        d->Value(rb::Variant(s.KeyText(e.key)), std::move(value));
    }
    return rb::Variant(d);
}

// Built at the first call that finds a state other than NotRead, then kept in mDB. While nothing
// has been read, mDB is returned as it stands. A read database is converted from the top node; any
// other state gives an empty dictionary.
rb::Ref<rb::Dictionary> iPodDatabase::DB() const {
    if (!mDB && mState != State::NotRead) {
        mDB = mState == State::Read ? Dictionaries(mStore->top).ObjectValue<rb::Dictionary>()
                                    : rb::New<rb::Dictionary>();
    }
    return mDB;
}

namespace {
// Only a value of another type becomes null; any other exception from ObjectValue reaches the
// caller.
template <class T> rb::Ref<T> ObjectOrNil(const rb::Variant& value) {
    try {
        return value.ObjectValue<T>();
    } catch (const rb::TypeMismatchException&) {
        return nullptr;
    }
}
} // namespace

// Walks db["mhbd"][section]["mhlt" or "mhlp"]["List"]. A missing key anywhere gives a nil Variant.
// A step that is present but is not a dictionary throws TypeMismatchException to the caller.
rb::Variant iPodDatabase::List(std::string_view section) const {
    const rb::Ref<rb::Dictionary> db = DB();
    if (!db)
        return {};
    try {
        const auto root = db->Value(rb::Variant("mhbd")).ObjectValue<rb::Dictionary>();
        const auto sectionRecord = root->Value(rb::Variant(section)).ObjectValue<rb::Dictionary>();
        const auto list =
            sectionRecord->Value(rb::Variant(rb::TextEquals(section, "Tracks") ? "mhlt" : "mhlp"))
                .ObjectValue<rb::Dictionary>();
        return list->Value(rb::Variant("List"));
    } catch (const rb::KeyNotFoundException&) {
        return {};
    }
}

rb::Ref<rb::Dictionary> iPodDatabase::Tracks() const {
    return ObjectOrNil<rb::Dictionary>(List("Tracks"));
}
rb::Ref<rb::Collection> iPodDatabase::Playlists() const {
    return ObjectOrNil<rb::Collection>(List("Playlists"));
}
rb::Ref<rb::Collection> iPodDatabase::Podcasts() const {
    return ObjectOrNil<rb::Collection>(List("Podcasts"));
}

namespace {
// Nil and object values are not grouped. Other values are grouped under their string form. A
// group's collection is made at its first track and keeps tracks in the order they are added.
void AddToGroup(rb::Dictionary& groups, const rb::Variant& track, const rb::Dictionary& trackRecord,
                const rb::Variant& key) {
    const rb::Variant value = trackRecord.Lookup(key, rb::Variant());
    const auto type = value.VarType();
    if (type == rb::Variant::Type::Nil || type == rb::Variant::Type::Object)
        return;
    const rb::Variant text(value.StringValue());
    rb::Ref<rb::Collection> group = ObjectOrNil<rb::Collection>(groups.Lookup(text, rb::Variant()));
    if (!group) {
        group = rb::New<rb::Collection>();
        groups.Value(text, rb::Variant(group));
    }
    group->Add(track);
}
} // namespace

// Groups every track in the order Values() gives them, skipping values that are not dictionaries.
// With no track list the result is an empty dictionary.
rb::Ref<rb::Dictionary> iPodDatabase::DataDictionary(std::string_view key) const {
    auto groups = rb::New<rb::Dictionary>();
    const rb::Ref<rb::Dictionary> tracks = Tracks();
    if (!tracks)
        return groups;
    const rb::Variant groupKey(key);
    for (const rb::Variant& track : tracks->Values()) {
        if (const auto record = ObjectOrNil<rb::Dictionary>(track))
            AddToGroup(*groups, track, *record, groupKey);
        rb::YieldToRunLoop();
    }
    return groups;
}

rb::Ref<rb::Dictionary> iPodDatabase::DataDictionary(std::string_view key,
                                                     const rb::Ref<rb::Collection>& tracks) const {
    auto groups = rb::New<rb::Dictionary>();
    if (!tracks)
        throw rb::NilObjectException("no tracks to group");
    const rb::Variant groupKey(key);
    // The collection's items are numbered from 1 here, while PlaylistTracks reads playlist keys
    // from 0.
    for (Int32 i = 1; i <= tracks->Count(); ++i) {
        const rb::Variant track = tracks->Item(i);
        if (const auto record = ObjectOrNil<rb::Dictionary>(track))
            AddToGroup(*groups, track, *record, groupKey);
        rb::YieldToRunLoop();
    }
    return groups;
}

rb::Ref<rb::Dictionary> iPodDatabase::Artists() const { return DataDictionary("Artist"); }
rb::Ref<rb::Dictionary> iPodDatabase::Albums() const { return DataDictionary("Album"); }
rb::Ref<rb::Dictionary> iPodDatabase::Genres() const { return DataDictionary("Genre"); }
rb::Ref<rb::Dictionary> iPodDatabase::Artists(const rb::Ref<rb::Collection>& tracks) const {
    return DataDictionary("Artist", tracks);
}
rb::Ref<rb::Dictionary> iPodDatabase::Albums(const rb::Ref<rb::Collection>& tracks) const {
    return DataDictionary("Album", tracks);
}
rb::Ref<rb::Dictionary> iPodDatabase::Genres(const rb::Ref<rb::Collection>& tracks) const {
    return DataDictionary("Genre", tracks);
}

// Every entry but Title is taken as a member id: a text through TrackIdFromText, a number as it
// is, anything else skipped. Ids are looked up in Tracks(). Ids with no track, or no track list at
// all, add nothing. For example, the text "4294967295" gives -1, the key the track list uses for
// that id.
rb::Ref<rb::Collection>
iPodDatabase::PlaylistTracks(const rb::Ref<rb::Dictionary>& playlist) const {
    auto result = rb::New<rb::Collection>();
    if (!playlist)
        throw rb::NilObjectException("no playlist");
    const rb::Ref<rb::Dictionary> tracks = Tracks();
    for (Int32 i = 0; i < playlist->Count(); ++i) {
        rb::YieldToRunLoop();
        const rb::Variant key = playlist->Key(i);
        if (key.VarType() == rb::Variant::Type::String &&
            rb::TextEquals(key.StringValue(), "Title"))
            continue;
        const rb::Variant value = playlist->Value(key);
        Int32 id;
        if (value.VarType() == rb::Variant::Type::String)
            id = TrackIdFromText(value.StringValue());
        else if (value.IsNumeric())
            id = value.IntegerValue();
        else
            continue;
        if (tracks) {
            const rb::Variant track = tracks->Lookup(rb::Variant(id), rb::Variant());
            if (!track.IsNil())
                result->Add(track);
        }
    }
    return result;
}
