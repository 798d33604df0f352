// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <functional>
#include <memory>

#include "platform/file_system.h"
#include "platform/window_runtime.h"

namespace platform::qt {

// The file system as handlers on the event loop use it. Where a call may wait on a volume that
// stops answering (a network share, a FUSE volume, or anything asked before its folder is held),
// it runs on a thread of its own while the event loop goes on, and returns once that thread has
// its answer: the windows answer, Esc and "退出" act, while the volume keeps the call. Calls to a
// held folder on one of this machine's disks are made at once, as a hop to another thread per
// file would cost a walk a good part of its speed there.
class PatientFileSystem final : public FileSystem {
public:
    explicit PatientFileSystem(std::shared_ptr<FileSystem> volumes);
    ~PatientFileSystem() override;
    PatientFileSystem(const PatientFileSystem&) = delete;
    PatientFileSystem& operator=(const PatientFileSystem&) = delete;

    // Told when a call begins to let events through, when it has kept its handler waiting for a
    // second, and when it returned after that.
    void onWaiting(std::function<void(VolumeWait)> told) { told_ = std::move(told); }

    RenameOutcome renameEntry(const Text& oldPath, const Text& newPath) override;
    FolderId folderId(const Text& directory) override;
    bool holdFolder(const Text& directory, FolderId listed) override;
    void releaseFolder() override;
    bool heldFolderAnswersAtOnce() override { return atOnce_; }
    Text findFirst(const Text& pattern, FindState& state) override;
    FolderListing listFolder(const Text& directory, ListingDetail detail) override;
    std::optional<EntryId> entryId(const Text& path) override;
    bool keepsEntryIds(const Text& directory) override;

private:
    struct Worker;

    // Runs the call on the worker while the event loop goes on; at once where the held folder
    // answers at once.
    template <typename Call>
    auto ask(const Call& call) -> decltype(call());
    void waitFor(const std::function<void()>& call);

    std::shared_ptr<FileSystem> volumes_;
    std::shared_ptr<Worker> worker_;
    std::function<void(VolumeWait)> told_;
    bool atOnce_ = false;
    bool workerStarted_ = false;
};

}  // namespace platform::qt
