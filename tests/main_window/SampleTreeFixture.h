#pragma once
// A main window opened at start-up on a small disk notes folder, "My Notes":
//   A.txt, Lists (Books.txt, Old (Letters.txt)), Recipes (Soup.txt), Z.txt
// whose notes hold "a", "Dune", "Dear", "Leeks" and "z".
#include <string>

#include "main_window/MainWindowFixture.h"

namespace mainwindowtest {

class SampleTreeTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        temp.WriteFile("My Notes/A.txt", "a");
        temp.WriteFile("My Notes/Lists/Books.txt", "Dune");
        temp.WriteFile("My Notes/Lists/Old/Letters.txt", "Dear");
        temp.WriteFile("My Notes/Recipes/Soup.txt", "Leeks");
        temp.WriteFile("My Notes/Z.txt", "z");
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
