#pragma once
// Questions whose answer removes something for good (files deleted, changes discarded,
// a folder's contents replaced) start on Cancel: Cancel is the default button and
// Escape's, so Return or Enter never removes, and the keyboard starts on Cancel. The
// action is a Tab or a click away.
namespace rb {
class MessageDialog;
}

// Makes `question`'s Cancel button visible, captioned with the shared "Cancel", its
// default and its cancel button; the action button is no longer the default.
void StartOnCancel(rb::MessageDialog& question);
