#pragma once
// A small notes folder, "My Notes", in a test's temporary folder:
//   A.txt, Lists (Books.txt, Old (Letters.txt)), Recipes (Soup.txt), Z.txt
// whose notes hold "a", "Dune", "Dear", "Leeks" and "z".
#include "support/TempFolder.h"

namespace mainwindowtest {

inline void WriteSampleTree(const testsupport::TempFolder& temp) {
    temp.WriteFile("My Notes/A.txt", "a");
    temp.WriteFile("My Notes/Lists/Books.txt", "Dune");
    temp.WriteFile("My Notes/Lists/Old/Letters.txt", "Dear");
    temp.WriteFile("My Notes/Recipes/Soup.txt", "Leeks");
    temp.WriteFile("My Notes/Z.txt", "z");
}

} // namespace mainwindowtest
