// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

// Names are shown so that two different names never look the same and nothing in them hides:
// the rule itself, then the file list, the directory tree and the rename table that show it.
#include "platform/qt/name_display.h"

#include <QAccessible>
#include <QComboBox>
#include <QListView>
#include <QTableView>
#include <QTreeView>
#include <filesystem>
#include <map>

#include "job/selection_import.h"
#include "support/temp_folder.h"
#include "support/ui_fixture.h"
#include "ui/file_select_window.h"
#include "ui/main_window.h"

namespace ui {
namespace {

using platform::qt::shownName;

TEST(NameDisplay, ShowsWhatHidesOrDeceivesAsEscapes) {
    struct Case {
        const char* behaviour;
        // The name as the file system holds it, not necessarily valid UTF-8.
        std::string bytes;
        const char* shown;  // UTF-8
    };
    // Some literals are split, as in "a\x07" "b\x1B", because a hex escape takes in as many hex
    // digits as follow: "\x07b" would be the single byte 0x7B. Where a space stands decides its
    // case: in "trailing .txt" it ends the base name and is escaped, while in "a .b.txt" the base
    // name is "a .b" and the space is an inner one.
    const Case cases[] = {
        {"plain names as they are", "IMG_0001 (2).jpg", "IMG_0001 (2).jpg"},
        {"Chinese and emoji as they are", "旅行照片 😀.jpg", "旅行照片 😀.jpg"},
        {"the empty name", "", ""},
        {"a right-to-left override", "report\u202Egpj.exe", "report\\u202Egpj.exe"},
        {"an undecodable byte", "x\xFF.jpg", "x\\xFF.jpg"},
        {"another undecodable byte", "x\xFE.jpg", "x\\xFE.jpg"},
        {"a byte cut off from its sequence", "caf\xE9", "caf\\xE9"},
        {"an overlong sequence", "a\xC0\xAF\xFF", "a\\xC0\\xAF\\xFF"},
        {"the replacement character itself", "caf\xEF\xBF\xBD", "caf\uFFFD"},
        {"a newline", "line1\nline2", "line1\\x0Aline2"},
        {"bell and escape", "a\x07" "b\x1B", "a\\x07b\\x1B"},
        {"delete and a C1 control", "a\x7F" "b\u0085", "a\\x7Fb\\u0085"},
        {"a trailing space", "trailing ", "trailing\\x20"},
        {"a space that ends the base name, as the table shows it", "trailing .txt", "trailing\\x20.txt"},
        {"a space before an earlier dot", "a .b.txt", "a .b.txt"},
        {"a leading space", " lead", "\\x20lead"},
        {"a run of spaces", "a  b", "a\\x20\\x20b"},
        {"a single inner space", "a b", "a b"},
        {"a zero-width space", "zero\u200Bwidth", "zero\\u200Bwidth"},
        {"a zero-width joiner", "a\u200Db", "a\\u200Db"},
        {"a no-break space", "a\u00A0b", "a\\u00A0b"},
        {"an ideographic space", "旅行\u3000照片", "旅行\\u3000照片"},
        {"a variation selector", "a\uFE0F", "a\\uFE0F"},
        {"a tag character", "a\U000E0041", "a\\U000E0041"},
        {"a private-use character", "a\uE000", "a\\uE000"},
        {"a backslash", "back\\slash", "back\\\\slash"},
        {"a name that spells an escape", "a\\x20", "a\\\\x20"},
        {"a decomposed accent", "cafe\u0301", "cafe\\u0301"},
        {"a precomposed accent", "caf\u00E9", "caf\u00E9"},
        {"an accent on a letter without a precomposed form", "q\u0301", "q\u0301"},
        {"the Angstrom sign", "\u212B", "\\u212B"},
        {"Hangul jamo that compose into a syllable", "\u1100\u1161", "\u1100\\u1161"},
        {"a GBK name from an old archive", "\xB2\xE2\xCA\xD4.txt", "\\GBK:测试.txt"},
        {"a GBK name with a trailing space", "\xB2\xE2 ", "\\GBK:测\\x20"},
        {"a Cyrillic a that passes for a Latin one", "аpple.txt", "\\u0430pple.txt"},
        {"a Cyrillic er that passes for a Latin p", "рhoto.txt", "\\u0440hoto.txt"},
        {"a Latin o in a Cyrillic word", "прoект.doc", "пр\\u006Fект.doc"},
        {"a Greek omicron in a Latin word", "micrοsoft.exe", "micr\\u03BFsoft.exe"},
        {"a letter beyond the first plane", "\U00010330pple", "\\U00010330pple"},
        {"each word on its own", "аpple_Москва-moscow.jpg", "\\u0430pple_Москва-moscow.jpg"},
        {"a GBK name that mixes scripts", "\xA7\xD1pple", "\\GBK:\\u0430pple"},
        {"Cyrillic as it is", "Фотографии.jpg", "Фотографии.jpg"},
        {"Greek as it is", "Ελληνικά.txt", "Ελληνικά.txt"},
        {"Latin with accents as it is", "Crème brûlée.jpg", "Crème brûlée.jpg"},
        {"Japanese Han with kana as it is", "写真のフォルダー.jpg", "写真のフォルダー.jpg"},
        {"Korean as it is", "韓國사진.jpg", "韓國사진.jpg"},
        {"Chinese beside Latin letters as it is", "QQ截图20240101.png", "QQ截图20240101.png"},
    };
    for (const Case& c : cases) {
        // toStdString gives UTF-8, the encoding of the expected literals. A mismatch is reported
        // with its behaviour and the remaining cases still run.
        EXPECT_EQ(shownName(c.bytes).toStdString(), c.shown) << c.behaviour;
    }
}

// Every name of up to three pieces from an alphabet of troublesome bytes shows differently.
TEST(NameDisplay, NoTwoNamesLookTheSame) {
    // The pieces are picked to collide if the rule is careless. A backslash followed by the text
    // xFF must differ from the byte 0xFF, which shows as \xFF; the same goes for x20, u202E, u0430
    // and GBK: beside what they spell. 0xC3 and 0xA9 are undecodable alone but join into the
    // precomposed é, which is also a piece, next to its decomposed form.
    const std::string pieces[] = {"a", " ", "\\", "xFF", "x20", "u202E", "\xFF", "\xE9", "\xC3", "\xA9", "\xB2\xE2", "\xE2\x80\xAE",
                                  "\xEF\xBF\xBD", "e\xCC\x81", "\xC3\xA9", "\n", "GBK:", "\xD0\xB0", "u0430"};
    std::vector<std::string> names{""};
    // Each pass extends the names found so far, the empty one included, by each of the 19 pieces:
    // 1 name grows to 20, then 400, then 8000. Shorter names are therefore built again in later
    // passes, which the check below tolerates.
    for (int length = 1; length <= 3; ++length) {
        // Taken before the loop, since names grows inside it; testing against the live size would
        // never end.
        const std::size_t shorter = names.size();
        for (std::size_t i = 0; i < shorter; ++i) {
            for (const std::string& piece : pieces) names.push_back(names[i] + piece);
        }
    }
    // Keyed by the shown text, with the first name that produced it as the value.
    std::map<QString, std::string> seen;
    for (const std::string& name : names) {
        const auto [at, added] = seen.emplace(shownName(name), name);
        // emplace leaves an existing entry alone, so at->second is the earlier name. Equal bytes
        // reached by different pieces, such as 0xC3 then 0xA9 and the two as one piece, are the
        // same name and no failure.
        if (!added && at->second != name) {
            ADD_FAILURE() << "\"" << at->first.toStdString() << "\" shows two names";
        }
    }
}

constexpr const char* MainTitle = "Quorvel-批量文件改名";
constexpr const char* FileSelectTitle = "选择改名文件";

// The name a screen reader gets for an item, asked of the view's accessibility interface and not
// of the model. If an interface is missing the result is an empty string, which fails the
// comparison with a non-empty expected text instead of crashing the test.
QString heard(QAbstractItemView* view, const QModelIndex& index) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
    if (auto* table = accessible ? accessible->tableInterface() : nullptr) {
        QAccessibleInterface* cell = table->cellAt(index.row(), index.column());
        return cell ? cell->text(QAccessible::Name) : QString();
    }
    // Without a table interface the row alone picks the child, which suits a view of one column.
    QAccessibleInterface* child = accessible ? accessible->child(index.row()) : nullptr;
    return child ? child->text(QAccessible::Name) : QString();
}

class NamesThatDeceive : public test_support::UiFixture {
protected:
    test_support::TempFolder folder;
    // Declared after folder because its initialiser reads folder.path(); members are destroyed in
    // reverse, so this one goes before the folder does.
    test_support::WorkingDirectory startHere{std::filesystem::canonical(folder.path()).string()};

    // Each item's shown text, tooltip and name for screen readers.
    void expectShownEverywhere(QAbstractItemView* view, const QModelIndex& index, const QString& shown) {
        EXPECT_EQ(index.data(Qt::DisplayRole).toString(), shown);
        EXPECT_EQ(index.data(Qt::ToolTipRole).toString(), shown);
        EXPECT_EQ(heard(view, index), shown);
    }
};

TEST_F(NamesThatDeceive, LookDifferentInTheFileListAndTheTree) {
    // Three pairs that could be confused: the override turns gpj.exe around so that the first name
    // would read reportexe.jpg, two different bytes are both undecodable, and a Cyrillic letter
    // passes for a Latin a.
    for (const char* name : {"report\u202Egpj.exe", "reportexe.jpg", "x\xFF.jpg", "x\xFE.jpg", "аpple.txt", "apple.txt"}) {
        folder.writeFile(name);
    }
    // A decoder that replaces bad bytes with U+FFFD would give the first two folders the same
    // name.
    for (const char* name : {"caf\xE9", "caf\xEF\xBF\xBD", "рhoto"}) folder.makeDirectory(name);
    main_window::show(ui);
    click(window(MainTitle), main_window::ChooseFilesButton);
    QWidget* files = window(FileSelectTitle);
    control<QComboBox>(files, file_select_window::PatternBox)->setCurrentIndex(8);  // *.*
    settle();

    auto* list = control<QListView>(files, file_select_window::FileList);
    // Keyed by raw bytes, so the order of the rows doesn't matter. The list holds the folders as
    // well as the files, nine entries in all.
    std::map<std::string, QString> expected{{"report\u202Egpj.exe", "report\\u202Egpj.exe"},
                                            {"reportexe.jpg", "reportexe.jpg"},
                                            {"x\xFF.jpg", "x\\xFF.jpg"},
                                            {"x\xFE.jpg", "x\\xFE.jpg"},
                                            {"caf\xE9", "caf\\xE9"},
                                            {"caf\xEF\xBF\xBD", QString::fromUtf8("caf\uFFFD")},
                                            {"аpple.txt", "\\u0430pple.txt"},
                                            {"apple.txt", "apple.txt"},
                                            {"рhoto", "\\u0440hoto"}};
    platform::ListBox& items = platformWindow(FileSelectTitle)->listBox(file_select_window::FileList);
    ASSERT_EQ(items.itemCount(), expected.size());
    for (std::size_t row = 0; row < items.itemCount(); ++row) {
        const std::string bytes = items.itemText(row);
        // A name that isn't expected makes expected[bytes] insert an empty text, which the row's
        // own text then fails to match.
        expectShownEverywhere(list, list->model()->index(static_cast<int>(row), 0), expected[bytes]);
    }

    auto* tree = control<QTreeView>(files, file_select_window::DirectoryBox);
    const QModelIndex current = tree->currentIndex();
    tree->expand(current);
    ASSERT_EQ(tree->model()->rowCount(current), 3);
    QStringList folders;
    for (int row = 0; row < 3; ++row) {
        const QModelIndex child = tree->model()->index(row, 0, current);
        folders << child.data().toString();
        EXPECT_EQ(child.data(Qt::ToolTipRole).toString(), child.data().toString());
    }
    // Sorted by code unit to make the order of the folders irrelevant: a backslash (0x5C) comes
    // before c, and also before U+FFFD after the common "caf".
    folders.sort();
    EXPECT_EQ(folders, (QStringList{"\\u0440hoto", "caf\\xE9", QString::fromUtf8("caf\uFFFD")}));
}

TEST_F(NamesThatDeceive, LookDifferentInTheRenameTable) {
    main_window::show(ui);
    // The names go straight into the job, so no files are written for them.
    job::importSelection(job, "/d",
                         {"trailing .jpg", "trailing.jpg", "report\u202Egpj.exe", "\xB2\xE2\xCA\xD4.txt", "аpple.txt", "apple.txt"});
    settle();
    auto* table = control<QTableView>(window(MainTitle), main_window::RenameList);
    QAbstractItemModel* model = table->model();
    // The old-name column leaves out the extension, so the space of "trailing .jpg" becomes the
    // last character of its cell and must show as \x20 to differ from the row below.
    const QString oldNames[] = {"trailing\\x20", "trailing", "report\\u202Egpj", "\\GBK:测试", "\\u0430pple", "apple"};
    for (int row = 0; row < 6; ++row) {
        expectShownEverywhere(table, model->index(row, job::ColOldName), oldNames[row]);
    }
    // The whole directory of a row shows in its tooltip, also where its column cuts it short.
    const std::string deep = "/home/user/" + std::string(200, 'd');
    job::importSelection(job, deep, {"a.jpg"});
    settle();
    // The new selection's file is expected in row 0, and its directory with a slash added to the
    // 211 characters passed in.
    EXPECT_EQ(model->index(0, job::ColDirectory).data(Qt::ToolTipRole).toString(), QString::fromStdString(deep + "/"));
}

}  // namespace
}  // namespace ui
