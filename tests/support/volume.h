// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <sys/types.h>

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_folder.h"

namespace test_support {

class MountGuard;
class SambaServer;
class SessionBus;
class SftpServer;

// The last four are the shares that the desktop mounts through its own FUSE layers: smbnetfs,
// GVfs (smb and sftp) and kio-fuse (smb), each to a server that the test starts on 127.0.0.1.
enum class VolumeKind { Ext4, Btrfs, Xfs, Tmpfs, Fat32, Exfat, Ntfs, Sshfs, VfatStandIn, Smbnetfs, GvfsSmb, GvfsSftp, KioFuseSmb };

// "ext4", "btrfs", "xfs", "tmpfs", "fat32", "exfat", "ntfs", "sshfs", "vfat_standin", "smbnetfs",
// "gvfs_smb", "gvfs_sftp", "kio_fuse_smb".
std::string_view volumeName(VolumeKind kind);
std::vector<VolumeKind> everyVolume();
// gtest prints a volume by its name.
void PrintTo(VolumeKind kind, std::ostream* out);

// The program of the FUSE stand-in for the kernel's vfat and exFAT drivers, or empty where
// it is not built.
std::string vfatStandInProgram();

// Why this machine cannot mount that kind of volume at all (not root, no loop device, no
// /dev/fuse, a tool or a kernel file system missing); empty when it can.
std::string whyCannotMount(VolumeKind kind);

// A fresh file system mounted in a temporary folder of its own: a loop image, a tmpfs, or a
// FUSE driver on an image, a folder or a local SFTP server. The destructor unmounts it (lazily when
// it stays busy), stops what it started and removes the folder; a MountGuard does the same
// if this process dies first.
class Volume {
public:
    // Throws, with the failing tool's output, when the volume does not mount although
    // whyCannotMount gives no reason.
    explicit Volume(VolumeKind kind);
    ~Volume();
    Volume(const Volume&) = delete;
    Volume& operator=(const Volume&) = delete;

    VolumeKind kind() const { return kind_; }
    std::string_view name() const { return volumeName(kind_); }
    // An empty folder on the volume to work in (the volume's root may hold lost+found).
    const std::string& root() const { return root_; }
    const std::string& mountPoint() const { return mountPoint_; }
    // Unmounts the volume and, where a FUSE driver wrote a FAT or exFAT image, reads the image
    // with that file system's own checker: a file whose clusters a driver freed still reads well
    // until something else is written over them. What the checker found; empty when sound.
    std::string unmountAndCheck();
    // The SFTP server behind an sshfs volume, the smbd behind an SMB share; -1 for other kinds.
    pid_t serverPid() const;
    // Where the smbd behind an SMB share keeps root() in a folder of its own, which a test may
    // change behind the share's back; empty for other kinds.
    const std::string& serverRoot() const { return serverRoot_; }

private:
    VolumeKind kind_;
    TempFolder folder_;
    std::unique_ptr<MountGuard> guard_;
    std::unique_ptr<SftpServer> sftpServer_;
    std::unique_ptr<SambaServer> sambaServer_;
    std::unique_ptr<SessionBus> sessionBus_;
    std::string mountPoint_;
    std::string root_;
    std::string serverRoot_;
    bool mounted_ = false;

    std::string makeImage(std::vector<std::string> mkfs, long long mebibytes) const;
    void mountLoopImage(const std::vector<std::string>& mkfs, long long mebibytes);
    void mountWith(const std::vector<std::string>& command);
    void mountOnLoopDevice(const std::string& image);
    // Sets root_ to the share's folder, seen through the FUSE layer at mountPoint_.
    void mountShare();
    void guardServers();
    void stopServers();
    void unmount();
};

}  // namespace test_support
