#pragma once
// A main window opened at start-up on the sample notes folder "My Notes" (SampleTree.h).
#include <string>

#include "main_window/MainWindowFixture.h"
#include "main_window/SampleTree.h"

namespace mainwindowtest {

class SampleTreeTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        WriteSampleTree(temp);
        AddToTree();
        RememberFolder("My Notes");
        Start();
    }
    // Writes a fixture's own files into the folder before the window opens it.
    virtual void AddToTree() {}
    // The path of `relative` in the notes folder.
    std::string Notes(const std::string& relative) { return temp.PathOf("My Notes/" + relative); }
};

} // namespace mainwindowtest
