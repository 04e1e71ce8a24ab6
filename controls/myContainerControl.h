#pragma once
// A container control that remembers where it stood when it opened and re-applies its
// own position whenever it is resizing, resized or moved.
//
// Events: myContainerControl takes the framework container's Open, Resizing, Resized
// and Moved (final here), does its part and raises its own Event_myContainer...
// function, whose default calls the holder's handler of the framework's name (Open,
// Resizing, Resized, Moved).
#include "rbframework/ContainerControl.h"

class myContainerControl : public rb::ContainerControl {
public:
    myContainerControl();
    ~myContainerControl() override;

    // Left and Top as they were at Open.
    rb::Int32 InitialLeft = 0;
    rb::Int32 InitialTop = 0;

    // InitialLeft - Left, InitialTop - Top.
    rb::Int32 LeftOffset() const;
    rb::Int32 TopOffset() const;
    // Records Left and Top as the initial position.
    void InitValues();
    // Assigns Left and then Top their own current values.
    void ResetMe();

protected:
    // InitValues, then Event_myContainerOpen.
    void Event_Open() final;
    // ResetMe, then the matching Event_myContainer... function.
    void Event_Resizing() final;
    void Event_Resized() final;
    void Event_Moved() final;

    virtual void Event_myContainerOpen();
    virtual void Event_myContainerResizing();
    virtual void Event_myContainerResized();
    virtual void Event_myContainerMoved();
};
