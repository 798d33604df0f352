// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/qt/patient_file_system.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/qt/background_call.h"

namespace platform::qt {

// One thread that makes the calls in turn. A call stuck in a volume holds it, and the calls
// after it wait their turn; it outlives the file system, which cannot wait for such a call.
struct PatientFileSystem::Worker {
    std::mutex mutex;
    std::condition_variable work;
    std::deque<std::function<void()>> calls;
    // Set under the mutex by the file system's destructor. Calls already queued still run, since
    // run() returns only once the queue is empty.
    bool ending = false;

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            work.wait(lock, [this] { return ending || !calls.empty(); });
            // The wait ends with an empty queue only when ending is set.
            if (calls.empty()) return;
            std::function<void()> call = std::move(calls.front());
            calls.pop_front();
            // Unlocked while the volume is asked: otherwise waitFor could not queue a call, nor
            // the destructor set ending, until a stuck call returned.
            lock.unlock();
            call();
            lock.lock();
        }
    }
};

PatientFileSystem::PatientFileSystem(std::shared_ptr<FileSystem> volumes)
    : volumes_(std::move(volumes)), worker_(std::make_shared<Worker>()) {}

// Does not join the thread, which holds its own share of the Worker, so the mutex and queue last
// until run() returns.
PatientFileSystem::~PatientFileSystem() {
    std::lock_guard lock(worker_->mutex);
    worker_->ending = true;
    worker_->work.notify_all();
}

void PatientFileSystem::waitFor(const std::function<void()>& call) {
    struct Answer {
        std::mutex mutex;
        bool given = false;
    };
    // Shared with the worker, which may still be releasing this mutex when the waiting frame
    // returns. A handler run during the wait can ask again: that inner call gets an Answer of its
    // own and must return before the outer one can.
    auto answer = std::make_shared<Answer>();
    QAbstractEventDispatcher* const loop = QAbstractEventDispatcher::instance(QThread::currentThread());
    // Started with the first call, from the thread that asks: it sees the volumes that thread sees.
    if (!workerStarted_) {
        // If the thread cannot be started, the constructor throws before the flag is set, and the
        // next call tries again.
        std::thread([worker = worker_] { worker->run(); }).detach();
        workerStarted_ = true;
    }
    {
        std::lock_guard lock(worker_->mutex);
        // The call runs while this frame waits for it: it may use what the frame holds.
        worker_->calls.push_back([answer, loop, &call] {
            call();
            std::lock_guard given(answer->mutex);
            answer->given = true;
            // Woken under the lock: given() cannot read true, and so waitFor cannot return, before
            // this is done.
            if (loop) loop->wakeUp();
        });
        worker_->work.notify_one();
    }
    const auto given = [&answer] {
        std::lock_guard lock(answer->mutex);
        return answer->given;
    };
    if (told_) told_(VolumeWait::Began);
    bool unanswered = false;
    QTimer patience;
    patience.setSingleShot(true);
    QObject::connect(&patience, &QTimer::timeout, [this, &unanswered] {
        unanswered = true;
        if (told_) told_(VolumeWait::Unanswered);
    });
    patience.start(UnansweredAfter);
    while (!given()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    patience.stop();
    // Told only after Unanswered: a call that returns sooner reports Began alone.
    if (unanswered && told_) told_(VolumeWait::Answered);
}

template <typename Call>
auto PatientFileSystem::ask(const Call& call) -> decltype(call()) {
    if (atOnce_) return call();
    // Filled by the worker before waitFor returns; the result type needs no default constructor.
    std::optional<decltype(call())> result;
    waitFor([&] { result = call(); });
    return std::move(*result);
}

RenameOutcome PatientFileSystem::renameEntry(const Text& oldPath, const Text& newPath) {
    return ask([&] { return volumes_->renameEntry(oldPath, newPath); });
}

FolderId PatientFileSystem::folderId(const Text& directory) {
    return ask([&] { return volumes_->folderId(directory); });
}

bool PatientFileSystem::holdFolder(const Text& directory, FolderId listed) {
    releaseFolder();
    bool held = false, atOnce = false;
    waitFor([&] {
        held = volumes_->holdFolder(directory, listed);
        // Asked on the worker too, and only of a folder that was held; after a failed hold, later
        // calls keep going to the worker.
        atOnce = held && volumes_->heldFolderAnswersAtOnce();
    });
    atOnce_ = atOnce;
    return held;
}

void PatientFileSystem::releaseFolder() {
    // Returns a value only because ask stores one, and an optional cannot hold void.
    ask([&] {
        volumes_->releaseFolder();
        return true;
    });
    // Cleared after the release, which itself is still made directly if the held folder answers at
    // once.
    atOnce_ = false;
}

Text PatientFileSystem::findFirst(const Text& pattern, FindState& state) {
    return ask([&] { return volumes_->findFirst(pattern, state); });
}

FolderListing PatientFileSystem::listFolder(const Text& directory, ListingDetail detail) {
    return ask([&] { return volumes_->listFolder(directory, detail); });
}

std::optional<EntryId> PatientFileSystem::entryId(const Text& path) {
    return ask([&] { return volumes_->entryId(path); });
}

bool PatientFileSystem::keepsEntryIds(const Text& directory) {
    return ask([&] { return volumes_->keepsEntryIds(directory); });
}

}  // namespace platform::qt
