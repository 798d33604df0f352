// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "support/volume.h"

#include <fcntl.h>
#include <glob.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "support/mount_guard.h"
#include "support/process.h"
#include "support/samba_server.h"
#include "support/session_bus.h"
#include "support/ssh_server.h"

namespace test_support {
namespace {

// Mounts a real file system of a requested kind for a test and takes it down again. A table of
// recipes holds what each kind needs from the machine; whyCannotMount checks this, and the Volume
// constructor stops if it gets a reason back. The constructor then mounts a tmpfs, an image, a
// folder or a server's share, and ends by making an empty folder for the test. The flag mounted_
// tells unmount whether there is a mount to undo, and the guard learns of a mount point so that it
// can be cleared if the process dies. Checking an image comes after the unmount.
struct Recipe {
    VolumeKind kind;
    const char* name;
    // The type as /proc/filesystems lists it: "fuse" for a FUSE driver on a folder or an image
    // file, "fuseblk" for one on a block device.
    const char* kernelFileSystem;
    bool onLoopDevice;
    bool throughFuse;
    // A bare name is looked up with findProgram; an entry that starts with a slash is a path,
    // which may hold a wildcard.
    std::vector<std::string> tools;
};

const std::vector<Recipe>& recipes() {
    // Built once, on first use, so the references that recipeOf hands out outlive the call.
    // everyVolume lists the kinds in this order.
    static const std::vector<Recipe> all = {
        {VolumeKind::Ext4, "ext4", "ext4", true, false, {"mkfs.ext4", "mount"}},
        {VolumeKind::Btrfs, "btrfs", "btrfs", true, false, {"mkfs.btrfs", "mount"}},
        {VolumeKind::Xfs, "xfs", "xfs", true, false, {"mkfs.xfs", "mount"}},
        {VolumeKind::Tmpfs, "tmpfs", "tmpfs", false, false, {"mount"}},
        {VolumeKind::Fat32, "fat32", "fuse", false, true, {"mkfs.vfat", "fusefat", "fsck.vfat"}},
        // exfat-fuse run by root insists on a block device.
        {VolumeKind::Exfat, "exfat", "fuseblk", true, true, {"mkfs.exfat", "losetup", "mount.exfat-fuse", "fsck.exfat"}},
        {VolumeKind::Ntfs, "ntfs", "fuse", false, true, {"mkntfs", "ntfs-3g"}},
        {VolumeKind::Sshfs, "sshfs", "fuse", false, true, {"sshfs"}},
        {VolumeKind::VfatStandIn, "vfat_standin", "fuse", false, true, {}},
        {VolumeKind::Smbnetfs, "smbnetfs", "fuse", false, true, {"smbd", "smbnetfs"}},
        {VolumeKind::GvfsSmb, "gvfs_smb", "fuse", false, true,
         {"smbd", "dbus-daemon", "gio", "/usr/libexec/gvfsd-fuse", "/usr/libexec/gvfsd-smb"}},
        {VolumeKind::GvfsSftp, "gvfs_sftp", "fuse", false, true,
         {"dbus-daemon", "gio", "ssh", "/usr/libexec/gvfsd-fuse", "/usr/libexec/gvfsd-sftp", "/usr/lib/openssh/sftp-server"}},
        {VolumeKind::KioFuseSmb, "kio_fuse_smb", "fuse", false, true,
         {"smbd", "dbus-daemon", "gdbus", "/usr/share/dbus-1/services/org.kde.KIOFuse.service",
          "/usr/lib/*/qt5/plugins/kf5/kio/smb.so"}},
    };
    return all;
}

const Recipe& recipeOf(VolumeKind kind) {
    for (const Recipe& recipe : recipes()) {
        if (recipe.kind == kind) return recipe;
    }
    // Reached when a VolumeKind has no entry in the table, so a new kind needs a recipe as well as
    // a case in the constructor.
    throw std::logic_error("unknown volume kind");
}

bool kernelHas(const std::string& fileSystem) {
    std::ifstream list("/proc/filesystems");
    for (std::string line; std::getline(list, line);) {
        // A line is "nodev", a tab and the type, or just a tab and the type. The tab in the
        // comparison makes the whole name match: "fat" does not match a line that ends in "vfat",
        // and "fuse" does not match "fuseblk".
        if (line.size() > fileSystem.size() && line.ends_with("\t" + fileSystem)) return true;
    }
    return false;
}

// A path that may hold a wildcard for the multiarch folder.
bool fileExists(const std::string& pattern) {
    glob_t found{};
    // With no match glob returns an error code instead of the pattern itself, so a wildcard that
    // finds nothing counts as missing.
    const bool any = ::glob(pattern.c_str(), 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    ::globfree(&found);
    return any;
}

// The far end of a GVfs sftp mount, which reaches its server through the ssh program: in
// place of ssh, OpenSSH's sftp-server itself, so that no SSH daemon is needed. GVfs first asks
// the program for its version.
constexpr const char* SshStandIn = R"sh(#!/bin/sh
for argument; do [ "$argument" = -V ] && exec /usr/bin/ssh -V; done
exec /usr/lib/openssh/sftp-server
)sh";

std::string temporaryDirectory() { return std::filesystem::temp_directory_path().string(); }

// Makes one level only and throws if the folder exists already, so callers make a parent before
// its child.
void makeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) != 0) throw std::system_error(errno, std::generic_category(), "mkdir " + path);
}

// Whether a process or a loop device still holds the image open: a FUSE driver may still be
// writing what it keeps for the unmount when the unmount itself has returned.
bool imageInUse(const std::string& image) {
    // Processes come and go while this looks: every step takes an error code, none throws.
    using Listing = std::filesystem::directory_iterator;
    std::error_code error;
    for (Listing process("/proc", error), end; !error && process != end; process.increment(error)) {
        std::error_code gone;
        // Entries of /proc that are not processes have no fd folder, and a process may end
        // meanwhile. Either sets only the inner error code, so the search goes on with the next
        // entry.
        for (Listing descriptor(process->path() / "fd", gone); !gone && descriptor != end; descriptor.increment(gone)) {
            std::error_code closed;
            if (std::filesystem::read_symlink(descriptor->path(), closed) == image) return true;
        }
    }
    // A loop device holds its image inside the kernel, where no process descriptor shows it, so
    // the backing files are compared too. Block devices without a loop folder leave the string
    // empty.
    for (Listing device("/sys/block", error), end; !error && device != end; device.increment(error)) {
        std::string backing;
        std::getline(std::ifstream(device->path() / "loop" / "backing_file"), backing);
        if (backing == image) return true;
    }
    return false;
}

}  // namespace

std::string vfatStandInProgram() {
#ifdef QUORVEL_VFAT_STANDIN
    return QUORVEL_VFAT_STANDIN;
#else
    return {};
#endif
}

std::string_view volumeName(VolumeKind kind) { return recipeOf(kind).name; }

std::vector<VolumeKind> everyVolume() {
    std::vector<VolumeKind> kinds;
    for (const Recipe& recipe : recipes()) kinds.push_back(recipe.kind);
    return kinds;
}

void PrintTo(VolumeKind kind, std::ostream* out) { *out << volumeName(kind); }

std::string whyCannotMount(VolumeKind kind) {
    // The checks run from the cheapest to the one that changes the machine: modprobe is tried only
    // once everything else is in place.
    const Recipe& recipe = recipeOf(kind);
    if (::geteuid() != 0) return "mounting needs root";
    if (recipe.onLoopDevice && ::access("/dev/loop-control", R_OK | W_OK) != 0) return "no loop device";
    if (recipe.throughFuse) {
        // Opening the device tells more than its presence would: a container may show /dev/fuse
        // and still refuse to open it.
        const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (fuse < 0) return "no /dev/fuse";
        ::close(fuse);
    }
    for (const std::string& tool : recipe.tools) {
        if (tool.starts_with('/') ? !fileExists(tool) : findProgram(tool).empty()) return tool + " is not installed";
    }
    const std::string standIn = vfatStandInProgram();
    if (kind == VolumeKind::VfatStandIn && (standIn.empty() || ::access(standIn.c_str(), X_OK) != 0)) {
        return "the vfat stand-in is not built";
    }
    // A file system built as a module is not listed until it is loaded. The exit code of modprobe
    // is not looked at, because the list is read again below and decides.
    if (!kernelHas(recipe.kernelFileSystem) && !findProgram("modprobe").empty()) {
        runCommand({"modprobe", "-q", recipe.kernelFileSystem});
    }
    if (!kernelHas(recipe.kernelFileSystem)) {
        return std::string("the kernel has no ") + recipe.kernelFileSystem;
    }
    return {};
}

Volume::Volume(VolumeKind kind)
    : kind_(kind), folder_(temporaryDirectory(), "quorvel-" + std::string(volumeName(kind)) + "-") {
    // Thrown here, before the guard exists and anything is mounted, the error leaves only the
    // temporary folder to clean up.
    const std::string whyNot = whyCannotMount(kind);
    if (!whyNot.empty()) throw std::runtime_error("cannot mount " + std::string(name()) + ": " + whyNot);
    guard_ = std::make_unique<MountGuard>();
    guard_->removeOnDeath(folder_.path());
    mountPoint_ = folder_.pathOf("mnt");
    makeFolder(mountPoint_);
    // A constructor that throws gets no destructor call: undo here what was mounted.
    try {
        switch (kind) {
            case VolumeKind::Ext4: mountLoopImage({"mkfs.ext4", "-q", "-F"}, 64); break;
            case VolumeKind::Btrfs: mountLoopImage({"mkfs.btrfs", "-q", "-f"}, 128); break;
            // Recent versions of mkfs.xfs refuse a file system smaller than 300 MB, hence the
            // larger image.
            case VolumeKind::Xfs: mountLoopImage({"mkfs.xfs", "-q", "-f"}, 300); break;
            case VolumeKind::Tmpfs:
                mountWith({"mount", "-t", "tmpfs", "-o", "size=64m,mode=0755", "quorvel-test", mountPoint_});
                break;
            case VolumeKind::Fat32: {
                // -F 32 sets the FAT size, which mkfs.vfat would otherwise choose by the size of
                // the image.
                const std::string image = makeImage({"mkfs.vfat", "-F", "32"}, 64);
                // Without rw+ fusefat mounts read-only.
                mountWith({"fusefat", "-o", "rw+", image, mountPoint_});
                break;
            }
            case VolumeKind::Exfat: mountOnLoopDevice(makeImage({"mkfs.exfat"}, 64)); break;
            case VolumeKind::Ntfs: mountWith({"ntfs-3g", makeImage({"mkntfs", "-q", "-F", "-Q"}, 64), mountPoint_}); break;
            case VolumeKind::Sshfs: {
                const std::string remote = folder_.pathOf("remote");
                makeFolder(remote);
                sftpServer_ = std::make_unique<SftpServer>();
                guard_->killOnDeath(sftpServer_->pid());
                // With directport sshfs connects straight to the SFTP server's port and runs no
                // ssh. The server therefore has to be up before this command.
                mountWith({"sshfs", "-o", "directport=" + std::to_string(sftpServer_->port()), "127.0.0.1:" + remote,
                           mountPoint_});
                break;
            }
            case VolumeKind::VfatStandIn: {
                const std::string backing = folder_.pathOf("backing");
                makeFolder(backing);
                mountWith({vfatStandInProgram(), backing, mountPoint_});
                break;
            }
            case VolumeKind::Smbnetfs:
            case VolumeKind::GvfsSmb:
            case VolumeKind::GvfsSftp:
            case VolumeKind::KioFuseSmb: mountShare(); break;
        }
        // mountShare has set root_ to a folder inside the share; the other kinds start at the
        // mount point. A tmpfs thus ends up with root_ as "mnt/files" in the temporary folder.
        if (root_.empty()) root_ = mountPoint_;
        root_ += "/files";
        makeFolder(root_);
        // The folder made through the share just now, seen from the server's side: "share/files"
        // below smbd's own folder.
        if (sambaServer_) serverRoot_ = folder_.pathOf("samba") + "/share/files";
    } catch (...) {
        // Also right when nothing was mounted yet: mounted_ is then false, and only the servers
        // are stopped.
        unmount();
        throw;
    }
}

Volume::~Volume() { unmount(); }

pid_t Volume::serverPid() const {
    if (sambaServer_) return sambaServer_->pid();
    return sftpServer_ ? sftpServer_->pid() : -1;
}

void Volume::mountShare() {
    // GVfs sftp alone goes without smbd. Its port stays an empty string, which only the SMB
    // branches would read.
    if (kind_ != VolumeKind::GvfsSftp) {
        sambaServer_ = std::make_unique<SambaServer>(folder_.pathOf("samba"));
        guard_->killOnDeath(sambaServer_->pid());
    }
    const std::string port = sambaServer_ ? std::to_string(sambaServer_->port()) : "";
    if (kind_ == VolumeKind::Smbnetfs) {
        // smbnetfs reads its own settings and libsmbclient's from ~/.smb; the guest's empty
        // password stays unread unless the file is the owner's alone.
        const std::string home = folder_.pathOf("home");
        makeFolder(home);
        makeFolder(home + "/.smb");
        std::ofstream(home + "/.smb/smb.conf") << "[global]\nclient min protocol = SMB2\n";
        std::ofstream(home + "/.smb/smbnetfs.conf") << "auth \"guest\" \"\"\nsmb_query_browsers \"false\"\n";
        ::chmod((home + "/.smb/smbnetfs.conf").c_str(), 0600);
        // Registered before the mount command, so that no moment is left in which the process
        // could die with a mount the guard does not know.
        guard_->unmountOnDeath(mountPoint_);
        const CommandResult mounted = runCommand({"smbnetfs", mountPoint_}, std::chrono::seconds(60), {"HOME=" + home});
        if (mounted.exitCode != 0) throw std::runtime_error("smbnetfs: " + mounted.output);
        mounted_ = true;
        // smbnetfs reaches a server's port through the host's name in its tree.
        root_ = mountPoint_ + "/127.0.0.1:" + port + "/share";
    } else {
        // The runtime folder is the volume's own folder, so that each FUSE layer mounts in it.
        std::string binFolder;
        if (kind_ == VolumeKind::GvfsSftp) {
            binFolder = folder_.pathOf("bin");
            makeFolder(binFolder);
            std::ofstream(binFolder + "/ssh") << SshStandIn;
            ::chmod((binFolder + "/ssh").c_str(), 0755);
        }
        sessionBus_ = std::make_unique<SessionBus>(folder_.path(), binFolder);
        guard_->killOnDeath(sessionBus_->pid());
        const auto& environment = sessionBus_->environment();
        if (kind_ == VolumeKind::KioFuseSmb) {
            const CommandResult called =
                runCommand({"gdbus", "call", "--session", "--dest", "org.kde.KIOFuse", "--object-path", "/org/kde/KIOFuse",
                            "--method", "org.kde.KIOFuse.VFS.mountUrl", sambaServer_->url() + "/"},
                           std::chrono::seconds(60), environment);
            // ('/folder/kio-fuse-XXXXXX/smb/127.0.0.1:PORT/share',)
            const std::size_t start = called.output.find("('"), end = called.output.find("',)");
            if (called.exitCode != 0 || start == std::string::npos || end == std::string::npos) {
                throw std::runtime_error("kio-fuse: " + called.output);
            }
            // Cuts the path out of the printed tuple. In "('/a/b',)" start is 0 and end is 6, so
            // four characters from index 2 give "/a/b".
            root_ = called.output.substr(start + 2, end - start - 2);
            // The mount point is the first folder below the volume's own. With "/tmp/v" as that
            // folder, the search in "/tmp/v/kio-fuse-ab/smb" starts at index 7, stops at the slash
            // at 18 and leaves "/tmp/v/kio-fuse-ab". kio-fuse picks this name itself, so the guard
            // can be told only after the call.
            const std::size_t own = root_.find('/', folder_.path().size() + 1);
            mountPoint_ = root_.substr(0, own);
            guard_->unmountOnDeath(mountPoint_);
            mounted_ = true;
        } else {
            mountPoint_ = folder_.pathOf("gvfs");
            guard_->unmountOnDeath(mountPoint_);
            const std::string url = kind_ == VolumeKind::GvfsSmb ? sambaServer_->url() : "sftp://127.0.0.1" + folder_.pathOf("remote");
            // The folder has to exist before GVfs is asked to mount it.
            if (kind_ == VolumeKind::GvfsSftp) makeFolder(folder_.pathOf("remote"));
            const CommandResult mounted = runCommand({"gio", "mount", "-a", url}, std::chrono::seconds(60), environment);
            if (mounted.exitCode != 0) throw std::runtime_error("gio mount " + url + ": " + mounted.output);
            // Set before the wait below, so that a timeout there still makes the constructor's
            // handler unmount.
            mounted_ = true;
            root_ = kind_ == VolumeKind::GvfsSmb
                        ? mountPoint_ + "/smb-share:port=" + port + ",server=127.0.0.1,share=share"
                        : mountPoint_ + "/sftp:host=127.0.0.1" + folder_.pathOf("remote");
            // gvfsd-fuse shows a mount once GVfs has told it of the mount.
            if (!waitUntil([&] { return ::access(root_.c_str(), F_OK) == 0; }, std::chrono::seconds(30))) {
                throw std::runtime_error("GVfs does not show " + root_);
            }
        }
    }
    // Comes last, so that processes started in the course of mounting are found as well.
    guardServers();
}

// The processes that the servers and the bus have started by now end with this process too.
void Volume::guardServers() {
    if (sambaServer_) {
        for (const pid_t process : processesMarked(sambaServer_->marker())) guard_->killOnDeath(process);
    }
    if (sessionBus_) {
        for (const pid_t process : sessionBus_->processes()) guard_->killOnDeath(process);
    }
}

void Volume::stopServers() {
    // The bus goes first, because the FUSE layers started through it are clients of smbd.
    // Resetting an empty pointer does nothing, so repeated calls do no harm. sftpServer_ is left
    // to the member destructors, which run after the unmount.
    sessionBus_.reset();
    sambaServer_.reset();
}

// A sparse file, so that only what the file system writes takes room, formatted by mkfs.
std::string Volume::makeImage(std::vector<std::string> mkfs, long long mebibytes) const {
    const std::string image = folder_.pathOf("volume.img");
    // resize_file needs a file that exists, so an empty one is created first. The shift turns
    // mebibytes into bytes: 64 becomes 67108864.
    std::ofstream(image, std::ios::binary).close();
    std::error_code error;
    std::filesystem::resize_file(image, static_cast<std::uintmax_t>(mebibytes) << 20, error);
    if (error) throw std::system_error(error, "image " + image);
    mkfs.push_back(image);
    mustRun(mkfs);
    return image;
}

void Volume::mountLoopImage(const std::vector<std::string>& mkfs, long long mebibytes) {
    mountWith({"mount", "-o", "loop", makeImage(mkfs, mebibytes), mountPoint_});
}

void Volume::mountWith(const std::vector<std::string>& command) {
    // The guard hears of the mount point before the command runs, while mounted_ is set only after
    // mustRun has returned.
    guard_->unmountOnDeath(mountPoint_);
    mustRun(command);
    mounted_ = true;
}

void Volume::mountOnLoopDevice(const std::string& image) {
    CommandResult attached = runCommand({"losetup", "--find", "--show", image});
    if (attached.exitCode != 0) throw std::runtime_error("losetup: " + attached.output);
    // losetup prints the device it chose, such as "/dev/loop0", and a line break that must not end
    // up in the argument.
    const std::string device = attached.output.substr(0, attached.output.find('\n'));
    try {
        mountWith({"mount.exfat-fuse", device, mountPoint_});
    } catch (...) {
        // A failed mount leaves mounted_ false, so unmount would not release the device; it is
        // detached here before the error goes on.
        runCommand({"losetup", "-d", device});
        throw;
    }
    // Detached while in use, the device goes away by itself once the driver closes it.
    runCommand({"losetup", "-d", device});
}

std::string Volume::unmountAndCheck() {
    unmount();
    // True only when the lazy unmount has failed too.
    if (mounted_) return "still mounted";
    std::vector<std::string> checker;
    // With -n the checkers only report and leave the image as it is. Kinds without a checker here
    // return empty.
    if (kind_ == VolumeKind::Fat32) checker = {"fsck.vfat", "-n"};
    if (kind_ == VolumeKind::Exfat) checker = {"fsck.exfat", "-n"};
    if (checker.empty()) return {};
    const std::string image = folder_.pathOf("volume.img");
    // Waits up to 500 times 20 ms, about ten seconds, for the driver to finish writing; after that
    // the checker runs in any case.
    for (int attempt = 0; attempt < 500 && imageInUse(image); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    checker.push_back(image);
    const CommandResult checked = runCommand(checker);
    return checked.exitCode == 0 ? std::string() : checked.output;
}

void Volume::unmount() {
    // The state after a failed constructor or an earlier unmountAndCheck, which makes the
    // destructor's later call harmless.
    if (!mounted_) {
        stopServers();
        return;
    }
    // A FUSE driver can stay busy for a moment after the last file closes.
    for (int attempt = 0; attempt < 25; ++attempt) {
        // EINVAL means that the path is no mount point and ENOENT that it does not exist; in both
        // cases nothing is left to unmount. The servers stop only afterwards, as a FUSE layer may
        // still need its server while it unmounts.
        if (::umount2(mountPoint_.c_str(), 0) == 0 || errno == EINVAL || errno == ENOENT) {
            mounted_ = false;
            stopServers();
            return;
        }
        // Only a busy mount is worth another try, up to 25 times 20 ms or half a second; other
        // errors go straight to the lazy unmount.
        if (errno != EBUSY) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Takes the mount out of the tree at once and lets the kernel finish when the last user is
    // gone. If even this fails, mounted_ stays true and a later call tries again.
    if (::umount2(mountPoint_.c_str(), MNT_DETACH) == 0) mounted_ = false;
    stopServers();
}

}  // namespace test_support
