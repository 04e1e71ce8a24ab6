#pragma once
// The framework's regular expressions (Perl-compatible syntax, Unicode aware).
//
// Offsets are counted in characters, 0-based, like every text offset of the framework;
// the *B twins give byte offsets into the UTF-8 target. Patterns are given character
// for character: a backslash in the C++ literal must be written "\\".
//
// Defaults, as the framework's: letter case is ignored; quantifiers are greedy;
// only the first match is replaced; the dot matches no line end; "^" and "$" match at
// every line start and end (unless TreatTargetAsOneLine); any of CR, LF, CR LF (and
// the other Unicode line ends) ends a line.
#include <vector>

#include "rbframework/Types.h"

namespace rb {

class RB_EXPORT RegExOptions {
public:
    bool CaseSensitive = false;
    // False inverts the greed of every quantifier: "a.*b" then takes the shortest run
    // and "a.*?b" the longest.
    bool Greedy = true;
    bool ReplaceAllMatches = false;
    bool DotMatchAll = false;
    // True: "^" and "$" match only at the start and end of the whole target.
    bool TreatTargetAsOneLine = false;
    // 0 any line end, 1 the platform's (LF), 2 CR, 3 CR LF, 4 LF.
    Int32 LineEndType = 0;
    // False: an empty match is never reported.
    bool MatchEmpty = true;
    // False: the target's start is not taken as a line start ("^" does not match there).
    bool StringBeginIsLineBegin = true;
    // False: the target's end is not taken as a line end ("$" does not match there).
    bool StringEndIsLineEnd = true;

    bool operator==(const RegExOptions&) const = default;
};

class RB_EXPORT RegExMatch {
public:
    // Group 0 is the whole match; groups 1.. the pattern's subexpressions.
    Int32 SubExpressionCount() const;
    // "" for a group that took no part in the match. Raises OutOfBoundsException for an
    // index outside 0..SubExpressionCount()-1.
    String SubExpressionString(Int32 index) const;
    // 0-based character offset in the target; -1 for a group that took no part.
    Int32 SubExpressionStart(Int32 index) const;
    // Length in characters (0 for a group that took no part).
    Int32 SubExpressionLength(Int32 index) const;
    // Byte offset / byte length twins.
    Int32 SubExpressionStartB(Int32 index) const;
    Int32 SubExpressionLengthB(Int32 index) const;
    // The replacement text for this match: `pattern` with "\0".."\9" put in place of
    // the groups and "\\" for a backslash.
    String Replace(std::string_view pattern) const;

    const String& Target() const { return *target_; }

    // Made by RegEx::Search.
    RegExMatch(std::shared_ptr<const String> target,
               std::vector<std::pair<std::size_t, std::size_t>> groups);

private:
    void CheckIndex(Int32 index) const;
    static constexpr std::size_t kUnset = static_cast<std::size_t>(-1);
    std::shared_ptr<const String> target_;
    std::vector<std::pair<std::size_t, std::size_t>>
        groups_; // byte start, byte end; kUnset when absent
};

class RB_EXPORT RegEx {
public:
    RegEx();
    ~RegEx();
    RegEx(const RegEx&) = delete;
    RegEx& operator=(const RegEx&) = delete;

    String SearchPattern;
    String ReplacementPattern;
    RegExOptions Options;

    // The first match at or after the 0-based character `startPosition`, or nullptr.
    // Raises RegExSearchPatternException when the pattern does not compile.
    Ref<RegExMatch> Search(std::string_view target, Int32 startPosition = 0);
    // Searches the last target again from the end of the last match (an empty match
    // moves on by one character); nullptr when there is no earlier search or no more match.
    Ref<RegExMatch> Search();
    // The target with the first match at or after `startPosition` (every match with
    // Options.ReplaceAllMatches) replaced by ReplacementPattern (see RegExMatch::Replace).
    String Replace(std::string_view target, Int32 startPosition = 0);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace rb
