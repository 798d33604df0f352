// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/qt/volume_box.h"

#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <unordered_map>

#include "platform/posix/mount_table.h"
#include "platform/qt/name_display.h"
#include "platform/qt/text_conversion.h"

namespace platform::qt {
namespace {

constexpr int AnsweredRole = Qt::UserRole + 1;

QString shownRoot(const Text& root, bool answered) {
    return answered ? shownName(root) : shownName(root) + QString::fromUtf8("（无响应）");
}

}  // namespace

VolumeBox::VolumeBox(QWidget* parent, EventSink raise, std::shared_ptr<Volumes> volumes)
    : QComboBox(parent), raise_(std::move(raise)), volumes_(std::move(volumes)) {
    offerVolumes();
    mountTable_ = posix::openMountTableForWatching();
    if (mountTable_ >= 0) {
        mountChanges_ = new QSocketNotifier(mountTable_, QSocketNotifier::Exception, this);
        connect(mountChanges_, &QSocketNotifier::activated, this, [this] {
            if (volumesChanged_) volumesChanged_();
            offerVolumes();
        });
    }
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!quiet_) choose(index);
    });
    // Choosing the drive already shown goes to its root again, as choosing any drive does.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index == indexAtPopup_) choose(index);
        indexAtPopup_ = -1;
    });
}

VolumeBox::~VolumeBox() {
    delete mountChanges_;
    if (mountTable_ >= 0) ::close(mountTable_);
}

Text VolumeBox::drive() const { return fromBytes(currentData().toByteArray()); }

void VolumeBox::showPopup() {
    indexAtPopup_ = currentIndex();
    QComboBox::showPopup();
}

int VolumeBox::indexOf(const Text& root) const {
    const auto found = rows_.find(root);
    return found == rows_.end() ? -1 : found->second;
}

void VolumeBox::addVolume(const QString& text, const Text& root) {
    rows_.insert_or_assign(root, count());
    QComboBox::addItem(text, toBytes(root));
}

void VolumeBox::showVolume(const Text& root) {
    shown_ = root;
    quiet_ = true;
    if (indexOf(root) < 0) {
        addVolume(shownRoot(root, true), root);
        ask(root);
    }
    setCurrentIndex(indexOf(root));
    quiet_ = false;
}

void VolumeBox::offerVolumes() {
    std::vector<Text> roots = recognisableVolumes(volumes_->mountTable(), volumes_->homeDirectory());
    // The volume on show stays, even gone, until another is chosen: the box shows what the tree does.
    if (!shown_.empty() && std::find(roots.begin(), roots.end(), shown_) == roots.end()) roots.push_back(shown_);
    // What the box learnt of a volume still listed carries over.
    struct Known {
        QString text;
        QVariant answered, foreground;
    };
    std::unordered_map<Text, Known> known;
    for (int index = 0; index < count(); ++index) {
        known[fromBytes(itemData(index).toByteArray())] = {itemText(index), itemData(index, AnsweredRole),
                                                          itemData(index, Qt::ForegroundRole)};
    }
    quiet_ = true;
    clear();
    rows_.clear();
    for (const Text& root : roots) {
        const auto was = known.find(root);
        if (was == known.end()) {
            addVolume(shownRoot(root, true), root);
            ask(root);
            continue;
        }
        addVolume(was->second.text, root);
        setItemData(count() - 1, was->second.answered, AnsweredRole);
        setItemData(count() - 1, was->second.foreground, Qt::ForegroundRole);
    }
    setCurrentIndex(shown_.empty() ? -1 : indexOf(shown_));
    quiet_ = false;
}

void VolumeBox::ask(const Text& root) {
    calls_.ask<bool>(
        {}, [volumes = volumes_, root] { return volumes->answers(root); }, std::chrono::milliseconds(0),
        [this, root](bool) { markAnswered(root, true); },
        [this, root] {
            const int index = indexOf(root);
            if (index >= 0 && !itemData(index, AnsweredRole).isValid()) markAnswered(root, false);
        });
}

void VolumeBox::markAnswered(const Text& root, bool answered) {
    const int index = indexOf(root);
    if (index < 0) return;
    if (answered) setItemData(index, true, AnsweredRole);
    setItemText(index, shownRoot(root, answered));
    setItemData(index, answered ? QVariant() : QVariant(palette().brush(QPalette::Disabled, QPalette::Text)),
                Qt::ForegroundRole);
}

void VolumeBox::choose(int index) {
    if (index < 0) return;
    const Text root = fromBytes(itemData(index).toByteArray());
    // A volume may have gone since the list was made: refused, and the box goes back to what
    // the tree shows.
    if (!isMountPoint(volumes_->mountTable(), root)) {
        QApplication::beep();
        const Text back = shown_;
        shown_.clear();
        offerVolumes();
        showVolume(back);
        return;
    }
    shown_ = root;
    raise_(Event::DriveChanged);
}

}  // namespace platform::qt
