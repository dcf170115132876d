// The keyword-list window: its controls and the handlers on the list and key_ccpp.ini.
#include "forms/windows/unit4.h"

#include <QCollator>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

#include "app/config_files.h"
#include "app/editor_port.h"
#include "forms/windows/window_placement.h"
#include "platform/files.h"

namespace {

// Entries are ordered as a sorted list box orders them: ascending by the
// locale's collation, letter case ignored. (Qt's own item ordering heeds case,
// and sorting item by item through it is slow on long lists.) Entries are
// compared case-folded, since the C locale's sort keys would heed case.
const QCollator& EntryCollator() {
  static const QCollator collator = [] {
    QCollator c;
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
  }();
  return collator;
}

// A stable sort by the shown texts, so that entries equal but for case keep their order.
void SortEntries(std::vector<std::string>& entries) {
  std::vector<QCollatorSortKey> keys;
  keys.reserve(entries.size());
  for (const std::string& entry : entries) {
    keys.push_back(EntryCollator().sortKey(QString::fromStdString(entry).toCaseFolded()));
  }
  std::vector<std::size_t> order(keys.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&keys](std::size_t a, std::size_t b) { return keys[a].compare(keys[b]) < 0; });
  std::vector<std::string> sorted;
  sorted.reserve(entries.size());
  for (const std::size_t i : order) sorted.push_back(std::move(entries[i]));
  entries = std::move(sorted);
}

// An entry's bytes, kept on the item only when its shown text would not give them back.
constexpr int kBytesRole = Qt::UserRole + 1;

QPushButton* MakeButton(const QString& text, QWidget* parent, const char* name, QRect place) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAccessibleName(text);
  button->setGeometry(place);
  button->setAutoDefault(false);
  return button;
}

// The window's designed top left corner on the screen.
constexpr QPoint kDesignedPlace(400, 150);

}  // namespace

TForm4::TForm4(EditorPort& editor, QWidget* parent)
    : SecondaryWindow(parent, QStringLiteral("Список ключевых слов"), 681, 564, Border::Fixed,
                      false),
      editor_(editor) {
  setObjectName(QStringLiteral("Form4"));
  QFont font(QStringLiteral("Tahoma"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(15);
  setFont(font);
  CreateControls();
  ConnectHandlers();
  // Shown at its designed place (fitted into a smaller screen), never centred:
  // a window given a place is not moved by QDialog when shown.
  PlaceOnScreen(*this, QRect(kDesignedPlace, size()));
}

void TForm4::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Splitter1 = new QSplitter(Qt::Horizontal, this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->setAccessibleName(QStringLiteral("Разделитель"));
  Splitter1->setHandleWidth(5);
  Splitter1->setChildrenCollapsible(false);
  layout->addWidget(Splitter1);

  Panel1 = new QFrame(Splitter1);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setAccessibleName(QStringLiteral("Список"));
  auto* listLayout = new QVBoxLayout(Panel1);
  listLayout->setContentsMargins(0, 0, 0, 0);
  ListBox1 = new QListWidget(Panel1);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setAccessibleName(QStringLiteral("Ключевые слова"));
  ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListBox1->setUniformItemSizes(true);  // keeps long lists fast to lay out
  listLayout->addWidget(ListBox1);

  Panel2 = new QFrame(Splitter1);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setAccessibleName(QStringLiteral("Команды"));
  Edit1 = new QLineEdit(Panel2);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setAccessibleName(QStringLiteral("Слово"));
  Edit1->setGeometry(8, 8, 192, 26);
  Button3 = MakeButton(QStringLiteral("Добавить"), Panel2, "Button3", QRect(96, 40, 104, 33));
  Button6 = MakeButton(QStringLiteral("Поиск"), Panel2, "Button6", QRect(96, 80, 104, 32));
  Button4 = MakeButton(QStringLiteral("Удалить"), Panel2, "Button4", QRect(96, 120, 104, 32));
  Button1 = MakeButton(QStringLiteral("Сортировка"), Panel2, "Button1", QRect(96, 160, 104, 33));
  Button2 = MakeButton(QStringLiteral("Сохранить"), Panel2, "Button2", QRect(96, 200, 104, 32));
  Button5 = MakeButton(QStringLiteral("Выход"), Panel2, "Button5", QRect(96, 240, 104, 33));

  Splitter1->setSizes({467, width() - 467 - Splitter1->handleWidth()});
}

void TForm4::ConnectHandlers() {
  connect(Edit1, &QLineEdit::textChanged, this, [this] { RunCommand([this] { Edit1Change(); }); });
  const auto wire = [this](QPushButton* button, void (TForm4::*handler)()) {
    connect(button, &QPushButton::clicked, this,
            [this, handler] { RunCommand([this, handler] { (this->*handler)(); }); });
  };
  wire(Button3, &TForm4::Button3Click);
  wire(Button6, &TForm4::Button6Click);
  wire(Button4, &TForm4::Button4Click);
  wire(Button1, &TForm4::Button1Click);
  wire(Button2, &TForm4::Button2Click);
  wire(Button5, &TForm4::Button5Click);
}

std::vector<std::string> TForm4::Entries() const {
  std::vector<std::string> entries;
  entries.reserve(static_cast<std::size_t>(ListBox1->count()));
  for (int row = 0; row < ListBox1->count(); ++row) {
    const QListWidgetItem* item = ListBox1->item(row);
    const QVariant bytes = item->data(kBytesRole);
    entries.push_back(bytes.isValid() ? bytes.toByteArray().toStdString()
                                      : item->text().toStdString());
  }
  return entries;
}

int TForm4::ItemIndex() const {
  const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
  return selected.isEmpty() ? -1 : ListBox1->row(selected.first());
}

void TForm4::ReplaceEntries(std::vector<std::string> entries) {
  if (sorted_) SortEntries(entries);
  ListBox1->clear();
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(entries.size()));
  for (const std::string& entry : entries) texts << QString::fromStdString(entry);
  ListBox1->addItems(texts);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (texts[static_cast<qsizetype>(i)].toStdString() == entries[i]) continue;
    ListBox1->item(static_cast<int>(i))->setData(kBytesRole, QByteArray::fromStdString(entries[i]));
  }
}

void TForm4::FormActivate() {
  const std::string path = KeywordFilePath();
  if (!platform::FileExists(path)) return;
  KeywordFile file = ReadKeywordFile(path);
  fileHadByteOrderMark_ = file.hadByteOrderMark;
  ReplaceEntries(std::move(file.entries));
}

void TForm4::Edit1Change() { SelectEntryEqualToEdit1(); }

void TForm4::Button6Click() { SelectEntryEqualToEdit1(); }

void TForm4::SelectEntryEqualToEdit1() {
  const QString text = Edit1->text();
  for (int row = 0; row < ListBox1->count(); ++row) {
    if (QString::compare(ListBox1->item(row)->text(), text, Qt::CaseInsensitive) == 0) {
      ListBox1->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
      return;
    }
  }
  ListBox1->setCurrentRow(-1, QItemSelectionModel::Clear);
  ListBox1->clearSelection();
}

void TForm4::Button3Click() {
  const QString text = Edit1->text();
  int row = ListBox1->count();
  if (sorted_) {
    const QString folded = text.toCaseFolded();
    // After the entries that sort equal to it, as a list box inserts.
    int low = 0;
    while (low < row) {
      const int middle = low + (row - low) / 2;
      if (EntryCollator().compare(folded, ListBox1->item(middle)->text().toCaseFolded()) < 0) {
        row = middle;
      } else {
        low = middle + 1;
      }
    }
  }
  ListBox1->insertItem(row, text);
}

void TForm4::Button4Click() {
  const int row = ItemIndex();
  if (row < 0) return;
  delete ListBox1->takeItem(row);
  // As in a system list box, no entry is selected after the deletion.
  ListBox1->setCurrentRow(-1, QItemSelectionModel::Clear);
  ListBox1->clearSelection();
}

void TForm4::Button1Click() {
  sorted_ = true;
  ReplaceEntries(Entries());
}

void TForm4::Button2Click() {
  SaveKeywordList(Entries(), fileHadByteOrderMark_);
}

void TForm4::Button5Click() {
  // The window closes also when the file cannot be read: the error is reported
  // once, and the user is not kept in the window by it.
  struct CloseOnReturn {
    TForm4* form;
    ~CloseOnReturn() { form->close(); }
  } closeOnReturn{this};
  LoadKeywordList(editor_);
}
