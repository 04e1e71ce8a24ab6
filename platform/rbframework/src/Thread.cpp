#include "rbframework/Thread.h"

#include "Scheduler.h"
#include "rbframework/Exceptions.h"

namespace rb {

using detail::Scheduler;
using detail::ThreadImpl;

namespace {
// Whether the calling code runs on `thread`'s own stack (not merely below it, as when
// it resumed another thread).
bool Inside(const ThreadImpl* thread) { return Scheduler::CurrentThread() == thread; }
} // namespace

Thread::Thread() : impl_(std::make_unique<ThreadImpl>(this)) {
    Scheduler::Instance().Add(impl_.get());
}

Thread::~Thread() {
    if (impl_->active) {
        // Destroyed from inside its own body: its stack cannot be unwound from here.
        // Leave the fiber alone (it is leaked with its stack) rather than corrupt it.
        Scheduler::Instance().Remove(impl_.get());
        impl_->fiber = {};
        (void)impl_.release();
        return;
    }
    if (impl_->started && !impl_->finished)
        Kill();
    Scheduler::Instance().Remove(impl_.get());
}

void Thread::Event_Run() {
    if (Body)
        Body(*this);
}

void Thread::Run() {
    if (impl_->state != States::NotRunning)
        throw RuntimeException("The thread is already running.");
    impl_->started = false;
    impl_->finished = false;
    impl_->killRequested = false;
    impl_->fiber = {};
    impl_->waitFor = nullptr;
    impl_->state = States::Running;
    impl_->keepAlive = weak_from_this().lock();
    Scheduler::Instance().Arm();
}

void Thread::Sleep(Int32 milliseconds) {
    if (impl_->state == States::NotRunning)
        return;
    impl_->wakeAt = Scheduler::Now() + static_cast<Int64>(std::max<Int32>(milliseconds, 0)) * 1000;
    impl_->state = States::Sleeping;
    if (Inside(impl_.get())) {
        impl_->Yield(); // resumed once awake (or on Resume)
    } else {
        Scheduler::Instance().Arm();
    }
}

void Thread::Suspend() {
    if (impl_->state == States::NotRunning)
        return;
    impl_->state = States::Suspended;
    if (Inside(impl_.get()))
        impl_->Yield();
    else
        Scheduler::Instance().Arm();
}

void Thread::Resume() {
    if (impl_->state == States::Suspended || impl_->state == States::Sleeping) {
        impl_->state = States::Running;
        Scheduler::Instance().Arm();
    }
}

void Thread::Kill() {
    if (impl_->state == States::NotRunning && (!impl_->started || impl_->finished))
        return;
    impl_->killRequested = true;
    if (Inside(impl_.get()))
        throw detail::ThreadKilled{};
    if (impl_->active)
        return; // it resumed the caller's thread; it unwinds at its next yield
    // The last reference may be the run loop's; the object goes when Kill returns.
    Ref<Thread> hold = impl_->keepAlive;
    if (!impl_->started || impl_->finished) {
        impl_->state = States::NotRunning;
        impl_->keepAlive.reset();
        return;
    }
    impl_->state = States::Running;
    Scheduler::Instance().Resume(impl_.get());
    if (!impl_->finished)
        Scheduler::Instance().Arm(); // it caught the unwinding; the next yield raises it again
}

Thread::States Thread::State() const { return impl_->state; }

Thread* Thread::Current() {
    ThreadImpl* current = Scheduler::CurrentThread();
    return current ? current->owner : nullptr;
}

} // namespace rb
