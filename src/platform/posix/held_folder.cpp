// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/posix/held_folder.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace platform::posix {
namespace {

// Reaches entries through one folder held open and makes the calls that change a volume. After
// hold, placeOf turns a path directly inside that folder into its descriptor and a bare name, so
// that calls still reach the same folder if it is renamed or its path comes to lead elsewhere.
// Other paths pass through as they stand. changeVolume resolves its paths this way, makes the call
// and reports to this hook, which the whole process shares.
VolumeCallHook volumeCallHook = nullptr;

}  // namespace

Text directoryOf(const Text& path) {
    const std::size_t slash = path.rfind(PathSeparator);
    return slash == Text::npos ? Text() : path.substr(0, slash + 1);
}

// The view points into path and must not outlive it. A path that ends with the separator gives an
// empty name.
std::string_view entryNameOf(const Text& path) { return std::string_view(path).substr(directoryOf(path).size()); }

const char* pathOrHere(const Text& directory) { return directory.empty() ? "." : directory.c_str(); }

const char* nameOf(VolumeCall call) {
    switch (call) {
        case VolumeCall::RenameNoReplace: return "renameat2";
        case VolumeCall::Rename: return "rename";
        case VolumeCall::Link: return "link";
        case VolumeCall::Unlink: return "unlink";
    }
    return "?";
}

void setVolumeCallHook(VolumeCallHook hook) { volumeCallHook = hook; }

bool HeldFolder::hold(const Text& directory, FolderId listed) {
    release();
    // O_PATH needs no permission to read the folder, but the descriptor cannot list it either;
    // openListing therefore opens another.
    const int descriptor = ::open(pathOrHere(directory), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return false;
    struct stat found {};
    // The identity is taken from the open descriptor, not from the path, so the folder compared is
    // the one that will be held.
    if (::fstat(descriptor, &found) != 0 ||
        (listed.known() && !(FolderId{found.st_dev, found.st_ino} == listed))) {
        ::close(descriptor);
        return false;
    }
    descriptor_ = descriptor;
    directory_ = directory;
    if (directory_.empty() || directory_.back() != PathSeparator) directory_ += PathSeparator;
    return true;
}

void HeldFolder::release() {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
    directory_.clear();
}

HeldFolder::Place HeldFolder::placeOf(const Text& path) const {
    // With "/a/b/" held, "/a/b/c" becomes the name "c". "/a/b/c/d" stays whole because of its
    // further separator, and "/a/b/" because no name is left. The name points into path, which
    // must outlive the Place.
    if (descriptor_ >= 0 && path.size() > directory_.size() && path.starts_with(directory_) &&
        path.find(PathSeparator, directory_.size()) == Text::npos) {
        return {descriptor_, path.c_str() + directory_.size()};
    }
    return {AT_FDCWD, path.c_str()};
}

int HeldFolder::descriptorOf(const Text& directory) const {
    if (descriptor_ < 0) return -1;
    // The comparison is by text: "/a/b" and "/a/b/" both match a held "/a/b/", but another path to
    // the same folder does not.
    const bool same = directory == directory_ ||
                      (directory.size() + 1 == directory_.size() && directory_.starts_with(directory));
    return same ? descriptor_ : -1;
}

int HeldFolder::statFolder(const Text& directory, struct stat& found) const {
    const int descriptor = descriptorOf(directory);
    return descriptor >= 0 ? ::fstat(descriptor, &found) : ::stat(pathOrHere(directory), &found);
}

int HeldFolder::lstat(const Text& path, struct stat& found) const {
    const Place place = placeOf(path);
    return ::fstatat(place.folder, place.name, &found, AT_SYMLINK_NOFOLLOW);
}

DIR* HeldFolder::openListing(const Text& directory) const {
    const int descriptor = descriptorOf(directory);
    if (descriptor < 0) return ::opendir(pathOrHere(directory));
    // The stream needs a readable descriptor of its own, since closedir closes the one it was
    // given; the held one must stay open.
    const int own = ::openat(descriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0) return nullptr;
    DIR* listing = ::fdopendir(own);
    // fdopendir takes the descriptor over only when it succeeds.
    if (!listing) ::close(own);
    return listing;
}

int changeVolume(VolumeCall call, const Text& from, const Text& to, const HeldFolder* within) {
    // Holds nothing, so its placeOf gives every path back as it stands.
    static const HeldFolder none;
    const HeldFolder& held = within ? *within : none;
    const HeldFolder::Place source = held.placeOf(from);
    int returned = -1;
    switch (call) {
        case VolumeCall::RenameNoReplace: {
            const HeldFolder::Place target = held.placeOf(to);
            returned = ::renameat2(source.folder, source.name, target.folder, target.name, RENAME_NOREPLACE);
            break;
        }
        case VolumeCall::Rename: {
            const HeldFolder::Place target = held.placeOf(to);
            returned = ::renameat(source.folder, source.name, target.folder, target.name);
            break;
        }
        case VolumeCall::Link: {
            const HeldFolder::Place target = held.placeOf(to);
            // Without flags, a symbolic link is itself linked, not what it leads to.
            returned = ::linkat(source.folder, source.name, target.folder, target.name, 0);
            break;
        }
        // The 0 means that only entries other than folders are removed.
        case VolumeCall::Unlink: returned = ::unlinkat(source.folder, source.name, 0); break;
    }
    // errno is saved before the hook runs, as calls made there could change it.
    const int outcome = returned == 0 ? 0 : errno;
    if (volumeCallHook) [[unlikely]] volumeCallHook(call, from, to, outcome);
    return outcome;
}

}  // namespace platform::posix
