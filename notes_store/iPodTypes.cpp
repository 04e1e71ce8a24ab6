/*
 * Initialize builds the program's four file types through Declare, which fills a new type's name,
 * extension list, Mac type and creator, registers it with the framework and returns it for the
 * namespace property to hold.
 */
#include "notes_store/iPodTypes.h"

namespace iPodTypes {

rb::Ref<rb::FileType> pTextPlain;
rb::Ref<rb::FileType> pIPodLinx;
rb::Ref<rb::FileType> pIPodLink;
rb::Ref<rb::FileType> pApplicationPrefs;

namespace {

rb::Ref<rb::FileType> Declare(const char* name, const char* extensions, const char* macType,
                              const char* macCreator) {
    auto type = rb::New<rb::FileType>();
    type->Name = name;
    type->Extensions = extensions;
    type->MacType = macType;
    type->MacCreator = macCreator; // "????": any creator
    rb::RegisterFileType(type);
    return type;
}

} // namespace

void Initialize() {
    pTextPlain =
        Declare("text/plain",
                ".asc;.ascii;.bas;.c;.class;.cp;.cpp;.h;.hp;.hpp;.i3;.java;.m2;.m3;.mak;.text;.txt",
                "TEXT", "????");
    pIPodLinx = Declare("iPodLinx", ".linx", "TEXT", "????");
    pIPodLink = Declare("iPodLink", ".link", "TEXT", "????");
    pApplicationPrefs = Declare("application/prefs", ".prefs;.pref;.inf", "pref", "Scbl");
}

} // namespace iPodTypes
