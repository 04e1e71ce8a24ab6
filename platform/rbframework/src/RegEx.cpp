// Regular expressions over PCRE2 (8-bit, UTF and Unicode-property mode).
#include "rbframework/RegEx.h"

// PCRE2 needs the code-unit width before pcre2.h is included; 8 selects the byte API, so patterns
// and targets are passed as UTF-8 bytes and every offset below is a byte offset.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "TextInternal.h"
#include "rbframework/Exceptions.h"

namespace rb {

namespace {

struct CodeDeleter {
    void operator()(pcre2_code* c) const { pcre2_code_free(c); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* m) const { pcre2_match_data_free(m); }
};

// These are the inputs a compiled pattern depends on. Compile compares them with the defaulted ==
// and skips recompiling while the pattern and options are unchanged.
struct CompileKey {
    String pattern;
    bool caseSensitive, greedy, dotAll, oneLine;
    Int32 lineEnd;
    bool operator==(const CompileKey&) const = default;
};

// Marks a group that took no part in a match: both ends of its pair hold it, and the accessors
// turn it into an empty string, a start of -1 and a length of 0.
constexpr std::size_t kUnset = static_cast<std::size_t>(-1);

} // namespace

struct RegEx::Impl {
    std::unique_ptr<pcre2_code, CodeDeleter> code;
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> matchData;
    CompileKey key{};
    bool compiled = false;

    // For the argument-less Search: the last target and where to go on from (bytes).
    std::shared_ptr<const String> lastTarget;
    // The value target size + 1 means nothing more can be found: the argument-less Search returns
    // nullptr while nextByte exceeds the size.
    std::size_t nextByte = 0;
    bool lastWasEmpty = false;

    void Compile(const RegEx& re) {
        const RegExOptions& o = re.Options;
        CompileKey k{re.SearchPattern, o.CaseSensitive,        o.Greedy,
                     o.DotMatchAll,    o.TreatTargetAsOneLine, o.LineEndType};
        if (compiled && k == key)
            return;
        // MATCH_INVALID_UTF lets a target holding invalid UTF-8 be searched instead of failing,
        // and UCP makes \w, \d and the like use Unicode properties.
        uint32_t flags = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
        if (!o.CaseSensitive)
            flags |= PCRE2_CASELESS;
        if (!o.Greedy)
            flags |= PCRE2_UNGREEDY;
        if (o.DotMatchAll)
            flags |= PCRE2_DOTALL;
        if (!o.TreatTargetAsOneLine)
            flags |= PCRE2_MULTILINE;
        pcre2_compile_context* ctx = pcre2_compile_context_create(nullptr);
        uint32_t newline = PCRE2_NEWLINE_ANY;
        // LineEndType 1 and 4 give LF, 2 gives CR and 3 gives CRLF; every other value, 0 included,
        // keeps NEWLINE_ANY.
        switch (o.LineEndType) {
        case 1:
        case 4:
            newline = PCRE2_NEWLINE_LF;
            break;
        case 2:
            newline = PCRE2_NEWLINE_CR;
            break;
        case 3:
            newline = PCRE2_NEWLINE_CRLF;
            break;
        default:
            break;
        }
        pcre2_set_newline(ctx, newline);
        int err = 0;
        PCRE2_SIZE errOffset = 0;
        pcre2_code* c = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(k.pattern.data()),
                                      k.pattern.size(), flags, &err, &errOffset, ctx);
        pcre2_compile_context_free(ctx);
        // The previous code and key are left as they were but compiled is cleared, so the next
        // call compiles again. errOffset is a byte offset, converted to a character count for the
        // message.
        if (!c) {
            compiled = false;
            PCRE2_UCHAR msg[256];
            pcre2_get_error_message(err, msg, sizeof msg);
            throw RegExSearchPatternException(
                String(reinterpret_cast<const char*>(msg)) + " at character " +
                std::to_string(detail::CharCount(k.pattern, errOffset)) + " of the pattern");
        }
        code.reset(c);
        // Match data sized from this pattern has room for every group; it is replaced together
        // with the code.
        matchData.reset(pcre2_match_data_create_from_pattern(c, nullptr));
        key = std::move(k);
        compiled = true;
    }

    // Match at or after `fromByte`; groups as byte pairs, empty when there is no match.
    std::vector<std::pair<std::size_t, std::size_t>>
    Match(const RegEx& re, std::string_view target, std::size_t fromByte, uint32_t extra = 0) {
        Compile(re);
        uint32_t flags = extra;
        if (!re.Options.MatchEmpty)
            flags |= PCRE2_NOTEMPTY;
        if (!re.Options.StringBeginIsLineBegin)
            flags |= PCRE2_NOTBOL;
        if (!re.Options.StringEndIsLineEnd)
            flags |= PCRE2_NOTEOL;
        const int rc = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(target.data()),
                                   target.size(), fromByte, flags, matchData.get(), nullptr);
        if (rc == PCRE2_ERROR_NOMATCH)
            return {};
        if (rc < 0) {
            PCRE2_UCHAR msg[256];
            pcre2_get_error_message(rc, msg, sizeof msg);
            throw RegExException(reinterpret_cast<const char*>(msg));
        }
        uint32_t groupCount = 0;
        pcre2_pattern_info(code.get(), PCRE2_INFO_CAPTURECOUNT, &groupCount);
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(matchData.get());
        // There are CAPTURECOUNT + 1 pairs, and only the first rc of them can be set. For (a)|(b)
        // on "b", rc is 3: group 1 stays kUnset and group 2 holds bytes 0 to 1.
        std::vector<std::pair<std::size_t, std::size_t>> groups(groupCount + 1, {kUnset, kUnset});
        for (uint32_t i = 0; i <= groupCount && i < static_cast<uint32_t>(rc); ++i)
            if (ov[2 * i] != PCRE2_UNSET)
                groups[i] = {ov[2 * i], ov[2 * i + 1]};
        return groups;
    }
};

RegExMatch::RegExMatch(std::shared_ptr<const String> target,
                       std::vector<std::pair<std::size_t, std::size_t>> groups)
    : target_(std::move(target)), groups_(std::move(groups)) {}

void RegExMatch::CheckIndex(Int32 index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= groups_.size())
        throw OutOfBoundsException("no subexpression " + std::to_string(index));
}

Int32 RegExMatch::SubExpressionCount() const { return static_cast<Int32>(groups_.size()); }

String RegExMatch::SubExpressionString(Int32 index) const {
    CheckIndex(index);
    const auto [b, e] = groups_[static_cast<std::size_t>(index)];
    return b == kUnset ? String() : target_->substr(b, e - b);
}

Int32 RegExMatch::SubExpressionStart(Int32 index) const {
    CheckIndex(index);
    const auto b = groups_[static_cast<std::size_t>(index)].first;
    return b == kUnset ? -1 : static_cast<Int32>(detail::CharCount(*target_, b));
}

Int32 RegExMatch::SubExpressionLength(Int32 index) const {
    CheckIndex(index);
    const auto [b, e] = groups_[static_cast<std::size_t>(index)];
    if (b == kUnset)
        return 0;
    return static_cast<Int32>(detail::CharCount(std::string_view(*target_).substr(b), e - b));
}

Int32 RegExMatch::SubExpressionStartB(Int32 index) const {
    CheckIndex(index);
    const auto b = groups_[static_cast<std::size_t>(index)].first;
    return b == kUnset ? -1 : static_cast<Int32>(b);
}

Int32 RegExMatch::SubExpressionLengthB(Int32 index) const {
    CheckIndex(index);
    const auto [b, e] = groups_[static_cast<std::size_t>(index)];
    return b == kUnset ? 0 : static_cast<Int32>(e - b);
}

String RegExMatch::Replace(std::string_view pattern) const {
    String out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\\' && i + 1 < pattern.size()) {
            const char n = pattern[i + 1];
            if (n >= '0' && n <= '9') {
                const auto g = static_cast<std::size_t>(n - '0');
                if (g < groups_.size() && groups_[g].first != kUnset)
                    out.append(*target_, groups_[g].first, groups_[g].second - groups_[g].first);
                ++i;
                continue;
            }
            if (n == '\\') {
                out += '\\';
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

RegEx::RegEx() : d(std::make_unique<Impl>()) {}
RegEx::~RegEx() = default;

Ref<RegExMatch> RegEx::Search(std::string_view target, Int32 startPosition) {
    auto shared = std::make_shared<const String>(target);
    // startPosition counts characters and is converted to a byte offset; zero or a negative value
    // starts at byte 0.
    const std::size_t from =
        startPosition <= 0
            ? 0
            : detail::ByteOffsetOfChar(*shared, static_cast<std::size_t>(startPosition));
    d->lastTarget = shared;
    // A start past the last character searches nothing and also ends the argument-less Search. A
    // start equal to the character count still searches at the end, where an empty match can be
    // found.
    if (startPosition > 0 && from >= shared->size() &&
        detail::CharCount(*shared, shared->size()) < static_cast<std::size_t>(startPosition)) {
        d->nextByte = shared->size() + 1; // past the end: nothing more to find
        return nullptr;
    }
    auto groups = d->Match(*this, *shared, from);
    if (groups.empty()) {
        d->nextByte = shared->size() + 1;
        return nullptr;
    }
    // Remembering the match's end and whether it was empty keeps the next Search() from returning
    // the same empty match again.
    d->nextByte = groups[0].second;
    d->lastWasEmpty = groups[0].first == groups[0].second;
    return New<RegExMatch>(shared, std::move(groups));
}

Ref<RegExMatch> RegEx::Search() {
    if (!d->lastTarget || d->nextByte > d->lastTarget->size())
        return nullptr;
    const std::shared_ptr<const String> target = d->lastTarget;
    std::vector<std::pair<std::size_t, std::size_t>> groups;
    // With MatchEmpty on, "x*" on "ab" first matches empty at byte 0. The anchored non-empty try
    // at 0 fails, so the search goes on from the next character, not the next byte, which keeps
    // multibyte characters whole. It ends after the empty match at byte 2.
    if (d->lastWasEmpty) {
        // After an empty match, first try a non-empty match at the same place, then move on.
        groups = d->Match(*this, *target, d->nextByte, PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED);
        if (groups.empty()) {
            if (d->nextByte >= target->size()) {
                d->nextByte = target->size() + 1;
                return nullptr;
            }
            groups = d->Match(*this, *target, detail::NextChar(*target, d->nextByte));
        }
    } else {
        groups = d->Match(*this, *target, d->nextByte);
    }
    if (groups.empty()) {
        d->nextByte = target->size() + 1;
        return nullptr;
    }
    d->nextByte = groups[0].second;
    d->lastWasEmpty = groups[0].first == groups[0].second;
    return New<RegExMatch>(target, std::move(groups));
}

// Uses its own pos and lastEmpty, leaving the argument-less Search's state alone; text before
// startPosition is copied unchanged.
String RegEx::Replace(std::string_view target, Int32 startPosition) {
    auto shared = std::make_shared<const String>(target);
    const std::string_view t = *shared;
    std::size_t pos = startPosition <= 0
                          ? 0
                          : detail::ByteOffsetOfChar(t, static_cast<std::size_t>(startPosition));
    String out(t.substr(0, pos));
    bool lastEmpty = false;
    while (pos <= t.size()) {
        std::vector<std::pair<std::size_t, std::size_t>> groups;
        if (lastEmpty)
            groups = d->Match(*this, t, pos, PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED);
        if (groups.empty()) {
            std::size_t from = pos;
            // The character skipped after an empty match is copied so no input is lost, and the
            // search resumes after it.
            if (lastEmpty) {
                if (pos >= t.size())
                    break;
                from = detail::NextChar(t, pos);
                out.append(t.substr(pos, from - pos));
                pos = from;
            }
            groups = d->Match(*this, t, from);
        }
        if (groups.empty())
            break;
        const auto [mb, me] = groups[0];
        out.append(t.substr(pos, mb - pos));
        // The match shares the copied target, so its group offsets index t.
        out += RegExMatch(shared, groups).Replace(ReplacementPattern);
        pos = me;
        lastEmpty = mb == me;
        // Without ReplaceAllMatches only the first match is replaced; the text after it is
        // appended below.
        if (!Options.ReplaceAllMatches)
            break;
    }
    if (pos < t.size())
        out.append(t.substr(pos));
    return out;
}

} // namespace rb
