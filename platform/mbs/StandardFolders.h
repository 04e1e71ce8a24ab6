#pragma once
// The plug-in kit's standard-folder calls, by the domains of the kit's own platform,
// answered with this platform's folders.
//
// Mapping (each folder given whether or not it exists; see rbframework/SpecialFolder.h
// for how the XDG folders are found):
//   user domain:    Library = the XDG config, data and cache homes and ~/.local;
//                   Desktop, Documents, MovieDocuments (XDG videos), MusicDocuments,
//                   PictureDocuments, Downloads, Templates, Public = the XDG user
//                   folders; CurrentUser = the home folder; Applications =
//                   ~/.local/share/applications; InternetSites = ~/public_html.
//   local domain:   Library = /usr/local; Applications = /usr/share/applications;
//                   Users = /home.
//   system domain:  System = the system's folders (SpecialFolder::SystemFolders but
//                   "/"); FileSystemRoot = "/". The kit's "on appropriate disk" and
//                   "on system disk" domains answer as the system domain.
//   classic and network domains: nothing.
// Every other pair has no folder on this platform. "/" is kept apart from the system
// folders because every item lies below it: a caller that refuses whatever lies inside
// a system folder refuses the root only as itself.
#include <vector>

#include "rbframework/Types.h"

namespace rb {
class FolderItem;
}

namespace mbs {

// The kit's domain constants.
inline constexpr rb::Int32 kOnSystemDisk = -32768;
inline constexpr rb::Int32 kOnAppropriateDisk = -32767;
inline constexpr rb::Int32 kSystemDomain = -32766;
inline constexpr rb::Int32 kLocalDomain = -32765;
inline constexpr rb::Int32 kNetworkDomain = -32764;
inline constexpr rb::Int32 kUserDomain = -32763;
inline constexpr rb::Int32 kClassicDomain = -32762;

enum class FolderType {
    Library,
    System,
    Desktop,
    SystemDesktop,
    Users,
    Public,
    SharedUserData,
    CurrentUser,
    CurrentUserRemote,
    Applications,
    Documents,
    MovieDocuments,
    MusicDocuments,
    PictureDocuments,
    InternetSites,
    DeveloperApplications,
    // Folders of this platform that the kit's platform has not (or names otherwise).
    Downloads,
    Templates,
    FileSystemRoot,
};

// Every folder of `type` in `domain`, in the order above; empty when there is none
// (or no home folder can be found for a user-domain folder). Read afresh at each call.
std::vector<rb::Ref<rb::FolderItem>> FindFolders(rb::Int32 domain, FolderType type);

// The kit's calls: the first folder of FindFolders, nullptr when there is none.
rb::Ref<rb::FolderItem> DomainLibraryFolderMBS(rb::Int32 domain);
rb::Ref<rb::FolderItem> SystemFolderMBS(rb::Int32 domain);
rb::Ref<rb::FolderItem> DesktopFolderMBS(rb::Int32 domain);
rb::Ref<rb::FolderItem> SystemDesktopFolderMBS(rb::Int32 domain);
rb::Ref<rb::FolderItem> UsersFolderMBS(rb::Int32 domain);
rb::Ref<rb::FolderItem> PublicFolderMBS(rb::Int32 domain);
rb::Ref<rb::FolderItem> SharedUserDataFolderMBS(rb::Int32 domain);
rb::Ref<rb::FolderItem> CurrentUserFolderMBS(rb::Int32 domain);
rb::Ref<rb::FolderItem> CurrentUserRemoteFolderLocationFolderMBS(rb::Int32 domain);
rb::Ref<rb::FolderItem> ApplicationsFolderMBS(rb::Int32 domain);
rb::Ref<rb::FolderItem> DocumentsFolderMBS(rb::Int32 domain);
rb::Ref<rb::FolderItem> MovieDocumentsFolderMBS(rb::Int32 domain);
rb::Ref<rb::FolderItem> MusicDocumentsFolderMBS(rb::Int32 domain);
rb::Ref<rb::FolderItem> PictureDocumentsFolderMBS(rb::Int32 domain);
rb::Ref<rb::FolderItem> InternetSitesFolderMBS(rb::Int32 domain);
rb::Ref<rb::FolderItem> DeveloperApplicationsFolderMBS(rb::Int32 domain);

} // namespace mbs
