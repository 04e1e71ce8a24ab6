/*
 * Keeps the user's settings in one object, plus a single registration slot that Settings() reads.
 * A static table lists every setting with its key, its value when nothing was read, and a getter
 * and setter. ResetToDefaults, ReadFrom, WriteTo and Keys all walk that table in order. The value
 * type of each row's default also decides which store getter ReadFrom calls. Settings with extra
 * rules, such as the update flag, the shared date and the note font, have hand-written rows; the
 * others use Field.
 */
#include "settings/AppSettings.h"

#include <variant>

#include "rbframework/Exceptions.h"
#include "settings/BrontalPrefs.h"
#include "utilities/Declares.h"

namespace {

// Holds the most recently constructed AppSettings, or null once that object is destroyed.
AppSettings* gRegistered = nullptr;

// A setting's value as the file holds it; a date is its total seconds.
using Value = std::variant<bool, rb::Int32, rb::String, rb::Date>;

// withoutSettings does two jobs: it is the value given by ResetToDefaults, and its variant index
// tells Read which store getter to use.
struct Setting {
    std::string_view key;
    Value withoutSettings;
    Value (*get)(const AppSettings&);
    void (*set)(AppSettings&, const Value&);
};

// A row for a plain field: the field's own kind is the value's.
template <auto Member> Setting Field(std::string_view key, Value withoutSettings) {
    using T = std::remove_cvref_t<decltype(std::declval<AppSettings&>().*Member)>;
    // T is the member's own type, so std::get<T> in the setter throws std::bad_variant_access if a
    // row's default was built as another kind.
    return {key, std::move(withoutSettings),
            [](const AppSettings& s) -> Value { return s.*Member; },
            [](AppSettings& s, const Value& v) { s.*Member = std::get<T>(v); }};
}

// The settings in the order the file keeps them.
const std::vector<Setting>& Table() {
    static const std::vector<Setting> table = {
        {"AutoCheckForUpdates", true,
         [](const AppSettings& s) -> Value { return s.AutoCheckForUpdates(); },
         [](AppSettings& s, const Value& v) { s.SetAutoCheckForUpdates(std::get<bool>(v)); }},
        {"LastUpdateCheck", rb::Date::FromTotalSeconds(0),
         [](const AppSettings& s) -> Value {
             // A date that was never allocated reads as 0 seconds, which is the same as the row's
             // default.
             return s.lastUpdateCheck ? *s.lastUpdateCheck : rb::Date::FromTotalSeconds(0);
         },
         [](AppSettings& s, const Value& v) {
             // Those who hold the date keep seeing it change.
             if (!s.lastUpdateCheck)
                 s.lastUpdateCheck = rb::New<rb::Date>();
             // The setter allocates the date only the first time; after that it changes the
             // existing object in place instead of replacing the Ref.
             s.lastUpdateCheck->SetTotalSeconds(std::get<rb::Date>(v).TotalSeconds());
         }},
        Field<&AppSettings::PodFolder>("PodFolder", rb::String()),
        Field<&AppSettings::iPodName>("iPodName", rb::String()),
        Field<&AppSettings::LastSourceWasFolder>("LastSourceWasFolder", false),
        Field<&AppSettings::winLeft>("winLeft", 0),
        Field<&AppSettings::winTop>("winTop", 0),
        Field<&AppSettings::winWidth>("winWidth", 0),
        Field<&AppSettings::winHeight>("winHeight", 0),
        Field<&AppSettings::LinkWinLeft>("LinkWinLeft", AppSettings::kNeverPlaced),
        Field<&AppSettings::LinkWinTop>("LinkWinTop", AppSettings::kNeverPlaced),
        Field<&AppSettings::LinkWinWidth>("LinkWinWidth", 0),
        Field<&AppSettings::LinkWinHeight>("LinkWinHeight", 0),
        Field<&AppSettings::LinkWinOpen>("LinkWinOpen", false),
        Field<&AppSettings::PrefsWinLeft>("PrefsWinLeft", 0),
        Field<&AppSettings::PrefsWinTop>("PrefsWinTop", 0),
        Field<&AppSettings::PrefsWinPane>("PrefsWinPane", 0),
        Field<&AppSettings::MiniWinLeft>("MiniWinLeft", AppSettings::kNeverPlaced),
        Field<&AppSettings::MiniWinTop>("MiniWinTop", AppSettings::kNeverPlaced),
        Field<&AppSettings::IconizeBigWin>("IconizeBigWin", false),
        Field<&AppSettings::SplitterValue>("SplitterValue", 0),
        {"NoteFont", rb::String("Lucida Grande"),
         [](const AppSettings& s) -> Value { return s.NoteFont; },
         [](AppSettings& s, const Value& v) {
             // The stored font stays as stored even when it is not installed: the editor
             // shows it in an installed face, and the user's choice survives.
             const rb::String& font = std::get<rb::String>(v);
             // An empty stored name, or an empty default, becomes the system font's name instead.
             s.NoteFont = font.empty() ? Declares::GetSystemFontName() : font;
         }},
        {"NoteFontSize", rb::Int32(13),
         [](const AppSettings& s) -> Value { return s.NoteFontSize; },
         [](AppSettings& s, const Value& v) {
             const rb::Int32 size = std::get<rb::Int32>(v);
             // For example, a stored 0 or -3 gives the system font size, while 13 is kept as it
             // is.
             s.NoteFontSize = size > 0 ? size : Declares::GetSystemFontSize();
         }},
        Field<&AppSettings::AcceptTabs>("AcceptTabs", false),
        Field<&AppSettings::pageSetupSettings>("pageSetupSettings", rb::String()),
    };
    return table;
}

// Dispatches on the default's variant index (0 bool, 1 Int32, 2 String, otherwise Date). A date is
// read as a double count of seconds.
Value Read(const BrontalPrefs& store, std::string_view key, const Value& kind) {
    switch (kind.index()) {
    case 0:
        return store.getBoolValue(key);
    case 1:
        return store.getIntValue(key);
    case 2:
        return store.getStrValue(key);
    default:
        return rb::Date::FromTotalSeconds(store.getDblValue(key));
    }
}

} // namespace

// Registers this object, so the last one constructed wins.
AppSettings::AppSettings() { gRegistered = this; }

AppSettings::~AppSettings() {
    // Clears the slot only if it still points here, so destroying an older object does not
    // unregister a newer one.
    if (gRegistered == this)
        gRegistered = nullptr;
}

void AppSettings::SetAutoCheckForUpdates(bool on) { mAutoCheckForUpdates = on; }

// Calls each row's setter, so AutoCheckForUpdates goes through the virtual setter and any override
// runs as well.
void AppSettings::ResetToDefaults() {
    for (const Setting& setting : Table())
        setting.set(*this, setting.withoutSettings);
}

void AppSettings::ReadFrom(const BrontalPrefs& store) {
    // Set before any key is read and set whatever the store holds.
    PrefsFound = true;
    for (const Setting& setting : Table())
        setting.set(*this, Read(store, setting.key, setting.withoutSettings));
}

void AppSettings::WriteTo(BrontalPrefs& store) const {
    for (const Setting& setting : Table()) {
        // Each value is sent to the overload of setValue that matches its kind. Strings that
        // FitsString rejects are stored empty.
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, rb::String>)
                    store.setValue(setting.key,
                                   BrontalPrefs::FitsString(value) ? value : rb::String());
                else
                    store.setValue(setting.key, value);
            },
            setting.get(*this));
    }
}

std::vector<std::string_view> AppSettings::Keys() {
    // Builds a new vector on each call. The views point at the static table's keys, so they stay
    // valid.
    std::vector<std::string_view> keys;
    for (const Setting& setting : Table())
        keys.push_back(setting.key);
    return keys;
}

AppSettings& Settings() {
    if (!gRegistered)
        throw rb::NilObjectException("No settings are registered.");
    return *gRegistered;
}
