#include "controls/NotifyTimer.h"

#include "rbframework/Exceptions.h"

NotifyTimer::NotifyTimer(const rb::WeakRef<NotificableInterface>& receiver,
                         const rb::Variant& parameter)
    : mReceiver(receiver), mHadReceiver(!receiver.expired()), mParameter(parameter) {}

NotifyTimer::~NotifyTimer() = default;

void NotifyTimer::Event_Action() {
    if (!mHadReceiver)
        throw rb::NilObjectException("NotifyTimer fired without a receiver.");
    const rb::Ref<NotificableInterface> receiver = mReceiver.lock();
    if (!receiver) {
        SetMode(ModeOff); // its receiver closed: nobody is left to call
        return;
    }
    // Copies: the receiver may release this timer inside Notified.
    const rb::Variant parameter = mParameter;
    receiver->Notified(parameter);
}
