/*
 * Saves the container's Left and Top at Open and sets them again at each Resizing, Resized and
 * Moved event, before calling the matching myContainer hook. InitValues runs before the Open hook,
 * so the holder's Open already sees InitialLeft and InitialTop.
 */
#include "controls/myContainerControl.h"

myContainerControl::myContainerControl() = default;
myContainerControl::~myContainerControl() = default;

// InitialLeft 10 with Left 4 gives 6; the result is 0 until the container moves.
rb::Int32 myContainerControl::LeftOffset() const { return InitialLeft - Left(); }

rb::Int32 myContainerControl::TopOffset() const { return InitialTop - Top(); }

void myContainerControl::InitValues() {
    InitialLeft = Left();
    InitialTop = Top();
}

void myContainerControl::ResetMe() {
    SetLeft(Left());
    SetTop(Top());
}

void myContainerControl::Event_Open() {
    InitValues();
    Event_myContainerOpen();
}

void myContainerControl::Event_Resizing() {
    ResetMe();
    Event_myContainerResizing();
}

void myContainerControl::Event_Resized() {
    ResetMe();
    Event_myContainerResized();
}

void myContainerControl::Event_Moved() {
    ResetMe();
    Event_myContainerMoved();
}

void myContainerControl::Event_myContainerOpen() { rb::ContainerControl::Event_Open(); }

void myContainerControl::Event_myContainerResizing() { rb::ContainerControl::Event_Resizing(); }

void myContainerControl::Event_myContainerResized() { rb::ContainerControl::Event_Resized(); }

void myContainerControl::Event_myContainerMoved() { rb::ContainerControl::Event_Moved(); }
