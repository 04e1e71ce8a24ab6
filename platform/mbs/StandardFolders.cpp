/*
 * Maps a domain constant and a folder type to a list of folder items. FindFolders picks one of
 * three per-domain switches, and each builds its list from the framework's special folders or from
 * fixed paths. First takes the head of that list for the single-folder calls at the end.
 * User-domain lists pass through Listed, which drops null folders and repeated paths, so such a
 * list may be empty. Nothing is kept between calls, and each call asks the framework again.
 */
#include "mbs/StandardFolders.h"

#include "rbframework/FolderItem.h"
#include "rbframework/SpecialFolder.h"

namespace mbs {

namespace {

using Folders = std::vector<rb::Ref<rb::FolderItem>>;

// The folders given, without nils and without a second item of a path already listed.
Folders Listed(std::initializer_list<rb::Ref<rb::FolderItem>> items) {
    // Input order is kept. Each item's NativePath is compared with every item kept so far, so
    // inputs A, B, A2, where A2 has A's path, give A, B.
    Folders folders;
    for (const auto& item : items) {
        // A null item is skipped rather than listed, such as InHome's answer when no home folder
        // is found.
        if (!item)
            continue;
        bool seen = false;
        for (const auto& listed : folders)
            seen = seen || listed->NativePath() == item->NativePath();
        if (!seen)
            folders.push_back(item);
    }
    return folders;
}

rb::Ref<rb::FolderItem> InHome(std::string_view relative) {
    const auto home = rb::SpecialFolder::Home();
    // The relative part is joined with a slash and its existence is not checked. With no home
    // folder the answer is null, which Listed then drops.
    return home ? rb::New<rb::FolderItem>(home->NativePath() + "/" + rb::String(relative))
                : nullptr;
}

Folders UserFolders(FolderType type) {
    namespace sf = rb::SpecialFolder;
    switch (type) {
    case FolderType::Library:
        // This order decides what DomainLibraryFolderMBS answers: the preferences folder when it
        // is non-null, else the next non-null entry.
        return Listed({sf::Preferences(), InHome(".local"), sf::ApplicationData(), sf::Cache()});
    case FolderType::Desktop:
        return Listed({sf::Desktop()});
    case FolderType::Public:
        return Listed({sf::SharedPublic()});
    case FolderType::CurrentUser:
        return Listed({sf::Home()});
    case FolderType::Applications:
        return Listed({sf::Applications()});
    case FolderType::Documents:
        return Listed({sf::Documents()});
    case FolderType::MovieDocuments:
        return Listed({sf::Movies()});
    case FolderType::MusicDocuments:
        return Listed({sf::Music()});
    case FolderType::PictureDocuments:
        return Listed({sf::Pictures()});
    case FolderType::InternetSites:
        return Listed({InHome("public_html")});
    case FolderType::Downloads:
        return Listed({sf::Downloads()});
    case FolderType::Templates:
        return Listed({sf::Templates()});
    // Types with no user-domain case here, such as System or Users, give an empty list.
    default:
        return {};
    }
}

Folders LocalFolders(FolderType type) {
    switch (type) {
    case FolderType::Library:
        // These fixed paths do not pass through Listed, so the item is built whatever lies at that
        // path.
        return {rb::New<rb::FolderItem>("/usr/local")};
    case FolderType::Applications:
        return {rb::New<rb::FolderItem>("/usr/share/applications")};
    case FolderType::Users:
        return {rb::New<rb::FolderItem>("/home")};
    default:
        return {};
    }
}

Folders SystemDomainFolders(FolderType type) {
    switch (type) {
    case FolderType::System: {
        Folders folders;
        for (auto& folder : rb::SpecialFolder::SystemFolders())
            if (folder->NativePath() != "/")
                folders.push_back(std::move(folder));
        return folders;
    }
    case FolderType::FileSystemRoot:
        return {rb::New<rb::FolderItem>("/")};
    default:
        return {};
    }
}

rb::Ref<rb::FolderItem> First(rb::Int32 domain, FolderType type) {
    Folders folders = FindFolders(domain, type);
    // An empty list gives nullptr. Otherwise the first item is returned, so for the user Library
    // it is the first entry that survived Listed.
    return folders.empty() ? nullptr : folders.front();
}

} // namespace

std::vector<rb::Ref<rb::FolderItem>> FindFolders(rb::Int32 domain, FolderType type) {
    // Network, classic and any unknown domain fall to the default and get no folders.
    switch (domain) {
    case kUserDomain:
        return UserFolders(type);
    case kLocalDomain:
        return LocalFolders(type);
    case kSystemDomain:
    case kOnAppropriateDisk:
    case kOnSystemDisk:
        return SystemDomainFolders(type);
    default:
        return {};
    }
}

rb::Ref<rb::FolderItem> DomainLibraryFolderMBS(rb::Int32 d) {
    // Each call below builds the whole list for its type and keeps only its first item.
    return First(d, FolderType::Library);
}
rb::Ref<rb::FolderItem> SystemFolderMBS(rb::Int32 d) { return First(d, FolderType::System); }
rb::Ref<rb::FolderItem> DesktopFolderMBS(rb::Int32 d) { return First(d, FolderType::Desktop); }
rb::Ref<rb::FolderItem> SystemDesktopFolderMBS(rb::Int32 d) {
    return First(d, FolderType::SystemDesktop);
}
rb::Ref<rb::FolderItem> UsersFolderMBS(rb::Int32 d) { return First(d, FolderType::Users); }
rb::Ref<rb::FolderItem> PublicFolderMBS(rb::Int32 d) { return First(d, FolderType::Public); }
rb::Ref<rb::FolderItem> SharedUserDataFolderMBS(rb::Int32 d) {
    return First(d, FolderType::SharedUserData);
}
rb::Ref<rb::FolderItem> CurrentUserFolderMBS(rb::Int32 d) {
    return First(d, FolderType::CurrentUser);
}
rb::Ref<rb::FolderItem> CurrentUserRemoteFolderLocationFolderMBS(rb::Int32 d) {
    return First(d, FolderType::CurrentUserRemote);
}
rb::Ref<rb::FolderItem> ApplicationsFolderMBS(rb::Int32 d) {
    return First(d, FolderType::Applications);
}
rb::Ref<rb::FolderItem> DocumentsFolderMBS(rb::Int32 d) { return First(d, FolderType::Documents); }
rb::Ref<rb::FolderItem> MovieDocumentsFolderMBS(rb::Int32 d) {
    return First(d, FolderType::MovieDocuments);
}
rb::Ref<rb::FolderItem> MusicDocumentsFolderMBS(rb::Int32 d) {
    return First(d, FolderType::MusicDocuments);
}
rb::Ref<rb::FolderItem> PictureDocumentsFolderMBS(rb::Int32 d) {
    return First(d, FolderType::PictureDocuments);
}
rb::Ref<rb::FolderItem> InternetSitesFolderMBS(rb::Int32 d) {
    return First(d, FolderType::InternetSites);
}
rb::Ref<rb::FolderItem> DeveloperApplicationsFolderMBS(rb::Int32 d) {
    return First(d, FolderType::DeveloperApplications);
}

} // namespace mbs
