// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/qt/volume_box.h"

#include <unistd.h>

#include <QApplication>

#include "platform/posix/mount_table.h"
#include "platform/qt/name_display.h"
#include "platform/qt/text_conversion.h"

namespace platform::qt {

// Keeps a combo box and a VolumeList in step both ways. A changed mount table makes the list offer
// its volumes, and its callbacks refill or restyle the items; a user's pick goes through choose,
// which raises DriveChanged once the list accepts it. Items and list rows share one order, so an
// index serves both. While quiet_ is set, index changes made by the code itself do not count as
// picks.
VolumeBox::VolumeBox(QWidget* parent, EventSink raise, std::shared_ptr<Volumes> volumes)
    : QComboBox(parent), raise_(std::move(raise)), list_(std::move(volumes), calls_, *this) {
    mountTable_ = posix::openMountTableForWatching();
    if (mountTable_ >= 0) {
        mountChanges_ = new QSocketNotifier(mountTable_, QSocketNotifier::Exception, this);
        connect(mountChanges_, &QSocketNotifier::activated, this, [this] {
            if (volumesChanged_) volumesChanged_();
            list_.offerVolumes();
        });
    }
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!quiet_) choose(index);
    });
    // Choosing the drive already shown goes to its root again, as choosing any drive does.
    connect(this, &QComboBox::activated, this, [this](int index) {
        // With the popup opened at 1, picking 1 changes no index, so only this acts; picking 2 was
        // already handled by currentIndexChanged and must not be chosen twice.
        if (index == indexAtPopup_) choose(index);
        indexAtPopup_ = -1;
    });
}

VolumeBox::~VolumeBox() {
    // The notifier goes before its descriptor is closed; left to the base class, it would outlast
    // it.
    delete mountChanges_;
    if (mountTable_ >= 0) ::close(mountTable_);
}

Text VolumeBox::drive() const {
    const int index = currentIndex();
    return index >= 0 && static_cast<std::size_t>(index) < list_.volumes().size() ? list_.volumes()[index].root : Text();
}

void VolumeBox::showPopup() {
    indexAtPopup_ = currentIndex();
    QComboBox::showPopup();
}

void VolumeBox::showVolume(const Text& root) {
    list_.show(root);
    showShownVolume();
}

void VolumeBox::showShownVolume() {
    const auto row = list_.rowOf(list_.shown());
    // A plain flag, not a count: run inside another quiet stretch, this would end it early, so
    // volumesOffered calls it last.
    quiet_ = true;
    setCurrentIndex(row ? static_cast<int>(*row) : -1);
    quiet_ = false;
}

void VolumeBox::volumesOffered() {
    quiet_ = true;
    clear();
    for (std::size_t row = 0; row < list_.volumes().size(); ++row) {
        QComboBox::addItem(QString(), toBytes(list_.volumes()[row].root));
        volumeChanged(row);
    }
    quiet_ = false;
    showShownVolume();
}

void VolumeBox::volumeChanged(std::size_t row) {
    const browse::OfferedVolume& volume = list_.volumes()[row];
    const int index = static_cast<int>(row);
    const bool answering = volume.state != browse::VolumeState::NotAnswering;
    setItemText(index, shownName(volume.root) + toDisplay(browse::VolumeList::markOf(volume.state)));
    // The empty variant takes the grey off again once a volume answers.
    setItemData(index, answering ? QVariant() : QVariant(palette().brush(QPalette::Disabled, QPalette::Text)),
                Qt::ForegroundRole);
}

void VolumeBox::choose(int index) {
    if (index < 0) return;
    // A volume may have gone since the list was made: refused, and the box goes back to what
    // the tree shows.
    if (!list_.choose(static_cast<std::size_t>(index))) {
        QApplication::beep();
        return;
    }
    raise_(Event::DriveChanged);
}

}  // namespace platform::qt
