#pragma once
// Sets a flag for a scope and puts its value back, also when an exception leaves it (a
// scope inside another of the same flag leaves it set).
struct FlagScope {
    explicit FlagScope(bool& f) : flag(f), was(f) { flag = true; }
    ~FlagScope() { flag = was; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;
    bool& flag;
    bool was;
};
