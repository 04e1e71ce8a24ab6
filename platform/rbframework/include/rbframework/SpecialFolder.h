#pragma once
// The user's and the system's standard folders.
//
// On this platform: the XDG base directories (XDG_CONFIG_HOME, XDG_DATA_HOME,
// XDG_CACHE_HOME, default ~/.config, ~/.local/share, ~/.cache) and the XDG user
// directories of ~/.config/user-dirs.dirs (Desktop, Documents, Music...), each
// falling back to its usual folder in the home folder; the home folder is $HOME,
// else the user database's. Each call reads the environment and the files again, so
// tests point them elsewhere by setting the variables. An item is given whether or
// not the folder exists, nullptr only when no home folder can be found.
#include <vector>

#include "rbframework/Types.h"

namespace rb {

class FolderItem;

namespace SpecialFolder {
RB_EXPORT Ref<FolderItem> Home();
// The user's configuration folder (XDG config home): the framework's preferences
// folder.
RB_EXPORT Ref<FolderItem> Preferences();
// XDG data home, where programs keep their data.
RB_EXPORT Ref<FolderItem> ApplicationData();
RB_EXPORT Ref<FolderItem> Cache();
// $TMPDIR, else /tmp.
RB_EXPORT Ref<FolderItem> Temporary();
RB_EXPORT Ref<FolderItem> Desktop();
RB_EXPORT Ref<FolderItem> Documents();
RB_EXPORT Ref<FolderItem> Downloads();
RB_EXPORT Ref<FolderItem> Music();
RB_EXPORT Ref<FolderItem> Pictures();
RB_EXPORT Ref<FolderItem> Movies(); // the XDG videos folder
RB_EXPORT Ref<FolderItem> Templates();
RB_EXPORT Ref<FolderItem> SharedPublic(); // the XDG public share folder
// ~/.local/share/applications: the user's installed programs.
RB_EXPORT Ref<FolderItem> Applications();
// Folders that belong to the system, never to the user's documents: "/", /bin,
// /boot, /dev, /etc, /lib, /lib64, /opt, /proc, /root, /run, /sbin, /srv, /sys,
// /usr, /var, and the user's configuration, data and cache folders.
RB_EXPORT std::vector<Ref<FolderItem>> SystemFolders();
} // namespace SpecialFolder

// The framework's global functions.
RB_EXPORT Ref<FolderItem> PreferencesFolder();
RB_EXPORT Ref<FolderItem> TemporaryFolder();
RB_EXPORT Ref<FolderItem> DocumentsFolder();
RB_EXPORT Ref<FolderItem> DesktopFolder();
// A new, empty file of a unique name in the temporary folder, created (so no one
// else takes the name) and private to the user; the caller deletes it when done.
// nullptr when none can be made.
RB_EXPORT Ref<FolderItem> GetTemporaryFolderItem();

} // namespace rb
