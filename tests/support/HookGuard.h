#pragma once
// A guard for a process-wide hook a test replaces (the URL opener, the translations, the
// application's resource file, the menu targets, the framework's test seams...): the
// hook goes back as it was when the guard goes, also when an assertion ends the test
// early, so no test leaves its hook to the next one.
//
//   testsupport::HookGuard opener(rb::InstallURLOpener, [&](const rb::String& url) { ... });
//   testsupport::HookGuard german(rb::InstallTranslations, {{"MenuLocales.kMenuHelp", "Hilfe"}});
//   testsupport::HookGuard refused(rb::testhooks::SetWriteAccessChecker, refuse, nullptr);
//   testsupport::HookGuard volumes(rb::testhooks::ClearExtraVolumes);
#include <functional>
#include <type_traits>
#include <utility>

namespace testsupport {

class HookGuard {
public:
    // For an installer that returns the hook it replaces: installs `hook` now and the
    // replaced one again at the end.
    template <typename Previous, typename Param>
    HookGuard(Previous (*install)(Param), std::type_identity_t<std::decay_t<Param>> hook) {
        static_assert(!std::is_void_v<Previous>, "a setter without a result takes its reset too");
        restore_ = [install, previous = Previous(install(std::move(hook)))] { install(previous); };
    }

    // For a setter that returns nothing: sets `hook` now and `reset` (the seam's own
    // setting) at the end. `reset` is kept in the setter's parameter type; where that
    // is a view (std::string_view), pass one that outlives the guard (a literal).
    template <typename Param>
    HookGuard(void (*set)(Param), std::type_identity_t<std::decay_t<Param>> hook,
              std::type_identity_t<std::decay_t<Param>> reset)
        : restore_([set, reset] { set(reset); }) {
        set(std::move(hook));
    }

    // Runs `undo` at the end, for a seam undone by a call of its own.
    explicit HookGuard(std::function<void()> undo) : restore_(std::move(undo)) {}

    ~HookGuard() { Restore(); }
    HookGuard(const HookGuard&) = delete;
    HookGuard& operator=(const HookGuard&) = delete;

    // Puts the hook back now, for a test that goes on without it; the end then does
    // nothing more.
    void Restore() {
        if (auto restore = std::exchange(restore_, nullptr))
            restore();
    }

private:
    std::function<void()> restore_;
};

} // namespace testsupport
