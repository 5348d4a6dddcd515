/*
 * Builds and runs the input page: a device selector whose choice fills a three-column tree with
 * that device's bindings, a clear button, a hint line, and two port selectors stored as settings.
 * Activating a tree row asks the emulation host for a capture prompt and starts the capture, or,
 * while a mouse button is still down, waits for an application-wide release seen by this object's
 * event filter. The capture guard is begun with each capture and finished by refresh, which the
 * caller runs once the capture has stored its code. build must run first, and load shows the
 * bindings.
 */
#include "frontend/config_window/input_page.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "frontend/config_window/capture_guard.h"
#include "frontend/config_window/page_layout.h"
#include "frontend/emulation/emu_host.h"
#include "frontend/settings/settings.h"
#include "frontend/support/language.h"
#include "frontend/support/window_dialogs.h"
#include "host/input_codes.h"

namespace {

constexpr int row_spacing = 10;
constexpr int section_gap = 10;
constexpr int name_column_width = 100;
constexpr int device_column_width = 150;

// Indexed by port, 0 or 1, both by build_ports and by slot_change_port.
const QString port_keys[2] = {setting::sms_port_1, setting::sms_port_2};

// Keys and mouse buttons reach Qt as well as the capture; mouse motion and
// controllers do not.
bool qt_sees(int code) {
  // Half-open ranges: a code equal to HostInput::MouseX or HostInput::Controllers falls outside
  // both and counts as unseen.
  const bool key = code >= HostInput::Keys && code < HostInput::MouseX;
  const bool button = code >= HostInput::MouseButtons && code < HostInput::Controllers;
  return key || button;
}

QWidget* horizontal_filler() {
  auto* filler = new QWidget;
  filler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return filler;
}

}  // namespace

// The language instance is held for the page's whole life and asked again at each retranslate.
InputGui::InputGui() : language(Language::instance()) {}

void InputGui::build() {
  page = page_layout::new_page(layout);

  auto* device_row = new QHBoxLayout;
  device_row->setSpacing(row_spacing);
  devices = new QComboBox;
  arrow = new QLabel(QStringLiteral("-->"));
  clear = new QPushButton;
  device_row->addWidget(devices);
  device_row->addWidget(arrow);
  device_row->addWidget(clear);
  device_row->addWidget(horizontal_filler());
  layout->addLayout(device_row);
  layout->addSpacing(section_gap);

  tree = new QTreeWidget;
  tree->setColumnCount(3);
  tree->setRootIsDecorated(false);
  // Only the first two columns get widths; the map column takes what is left, since a tree header
  // stretches its last section by default.
  tree->setColumnWidth(0, name_column_width);
  tree->setColumnWidth(1, device_column_width);
  layout->addWidget(tree);
  layout->addSpacing(section_gap);

  hint = new QLabel;
  layout->addWidget(hint);
  layout->addSpacing(section_gap);

  auto* port_row = new QHBoxLayout;
  port_row->setSpacing(row_spacing);
  port1_label = new QLabel(QStringLiteral("Port 1:"));
  port1 = new QComboBox;
  port2_label = new QLabel(QStringLiteral("Port 2:"));
  port2 = new QComboBox;
  port_row->addWidget(port1_label);
  port_row->addWidget(port1);
  port_row->addWidget(port2_label);
  port_row->addWidget(port2);
  port_row->addWidget(horizontal_filler());
  layout->addLayout(port_row);
  page_layout::finish_page(layout);

  // Ports and devices are filled before any texts are set, and retranslate(true) leaves the tree
  // empty until load.
  build_ports(port1, 0);
  build_ports(port2, 1);
  fill_devices();
  retranslate(true);
  connect(clear, &QPushButton::released, this, &InputGui::slot_empty_device);
  // Once, here: the tree is emptied and filled at every refresh, and a second
  // connection would start a capture once more for every refresh.
  connect(tree, &QTreeWidget::itemActivated, this, &InputGui::slot_map_input);
  // The guard is parented to this object so that it is deleted with the page logic.
  guard = new CaptureGuard(page);
  guard->setParent(this);
}

void InputGui::load() { slot_set_device_map(devices->currentIndex()); }

// The row just bound stays current, so the keyboard goes on from there.
void InputGui::refresh() {
  // Read before the tree is cleared, since clearing loses the current item; with no current row
  // this is -1, topLevelItem(-1) returns null, and no row is selected.
  const int row = tree->indexOfTopLevelItem(tree->currentItem());
  slot_set_device_map(devices->currentIndex());
  if (QTreeWidgetItem* item = tree->topLevelItem(row)) tree->setCurrentItem(item);
  show_register_hint();
  const auto n = static_cast<unsigned>(captured_device), m = static_cast<unsigned>(captured_binding);
  // The guard learns whether the captured binding's code also reaches Qt as a key or mouse-button
  // event.
  guard->finish(qt_sees(EmuHost::instance->binding_code(n, m)));
}

void InputGui::retranslate(bool skip_reload) {
  clear->setText(language->translate(QStringLiteral("empty")));
  // The first header stays untranslated, while each row's column 0 goes through the language.
  tree->setHeaderLabels({QStringLiteral("Input"), language->translate(QStringLiteral("device")),
                         language->translate(QStringLiteral("map"))});
  show_register_hint();
  // During build there is no binding list to reload yet, so only the texts change.
  if (!skip_reload) slot_set_device_map(devices->currentIndex());
}

void InputGui::show_register_hint() { hint->setText(language->translate(QStringLiteral("register_input"))); }

// The selector is filled before it is connected, so filling shows nothing yet.
void InputGui::fill_devices() {
  EmuHost* host = EmuHost::instance;
  for (unsigned n = 0; n < host->device_count(); ++n)
    devices->addItem(host->device_port_label(n) + host->device_name(n));
  connect(devices, qOverload<int>(&QComboBox::currentIndexChanged), this, &InputGui::slot_set_device_map);
}

// Connected after the stored device is selected, so building stores nothing.
// A stored value that no entry holds leaves "none" shown and the setting as it is.
void InputGui::build_ports(QComboBox* selector, int port) {
  const int current = Settings::get_int(port_keys[port]);
  selector->clear();
  // "none" carries kind 0, so a stored 0 also selects it.
  selector->addItem(language->translate(QStringLiteral("none")), 0);
  selector->setCurrentIndex(0);
  for (const PortDevice& device : EmuHost::instance->port_device_list(static_cast<unsigned>(port))) {
    selector->addItem(QString::fromStdString(device.name), device.kind);
    // The last matching kind wins; for example, a stored kind equal to the second listed device
    // selects index 2.
    if (device.kind == current) selector->setCurrentIndex(selector->count() - 1);
  }
  connect(selector, qOverload<int>(&QComboBox::currentIndexChanged), this, &InputGui::slot_change_port);
}

void InputGui::slot_set_device_map(int device) {
  tree->clear();
  // The selector gives -1 when it holds no entry, and the tree then stays empty.
  if (device < 0) return;
  EmuHost* host = EmuHost::instance;
  const auto n = static_cast<unsigned>(device);
  for (unsigned m = 0; m < host->binding_count(n); ++m) {
    // A text "a|b|c" fills the three columns; a text with fewer fields leaves the missing columns
    // empty, since QStringList::value answers an empty string out of range.
    const QStringList fields = host->binding_text(n, m).split(QLatin1Char('|'));
    auto* row = new QTreeWidgetItem(tree);
    row->setText(0, language->translate(fields.value(0)));
    row->setText(1, fields.value(1));
    row->setText(2, fields.value(2));
  }
}

// A capture asked for by a click waits until the click is over: the press
// may reach the input driver only after the capture's first reading, and
// would then be taken as the new binding "Mouse Button: 1".
void InputGui::slot_map_input() {
  const int row = tree->indexOfTopLevelItem(tree->currentItem());
  const int device = devices->currentIndex();
  const auto n = static_cast<unsigned>(device), m = static_cast<unsigned>(row);
  EmuHost* host = EmuHost::instance;
  const QString prompt = host->capture_prompt(n, m);
  hint->setText(prompt);
  if (prompt.isEmpty()) return;  // no row: no capture
  // Kept so that refresh can tell the guard how the captured code reaches Qt.
  captured_device = device;
  captured_binding = row;
  // The guard is begun before either path, so a deferred capture is guarded from the moment it is
  // asked for.
  guard->begin();
  if (QGuiApplication::mouseButtons() == Qt::NoButton) {
    host->start_capture(n, m);
    return;
  }
  // The filter is installed only once; a second activation while waiting just replaces the row
  // that will be captured.
  if (!capture_deferred()) qApp->installEventFilter(this);
  deferred_device = device;
  deferred_binding = row;
}

bool InputGui::eventFilter(QObject* watched, QEvent* event) {
  // On a release, buttons() lists the buttons still held, so the capture starts only when the last
  // one comes up.
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
    start_deferred_capture();
  // The release still goes on to its target.
  return QObject::eventFilter(watched, event);
}

void InputGui::start_deferred_capture() {
  // The filter is removed and the fields are reset before the capture starts, so capture_deferred
  // is already false while the host begins.
  qApp->removeEventFilter(this);
  const auto n = static_cast<unsigned>(deferred_device), m = static_cast<unsigned>(deferred_binding);
  deferred_device = deferred_binding = -1;
  EmuHost::instance->start_capture(n, m);
}

void InputGui::slot_change_port(int entry) {
  // Any sender other than port2 counts as port 1.
  QComboBox* selector = sender() == port2 ? port2 : port1;
  // The item data is the device kind put there by build_ports; "none" stores 0.
  Settings::set_int(port_keys[selector == port2 ? 1 : 0], selector->itemData(entry).toInt());
  EmuHost::instance->apply_ports();
}

void InputGui::slot_empty_device() {
  // The clearing happens only when the user confirms the dialog.
  if (!window_dialogs::ask(language->translate(QStringLiteral("clear_port")), language->translate(QStringLiteral("ok")),
                           language->translate(QStringLiteral("cancel"))))
    return;
  EmuHost::instance->clear_device(static_cast<unsigned>(devices->currentIndex()));
  slot_set_device_map(devices->currentIndex());
  // Restores the hint, which may still show a capture prompt.
  show_register_hint();
}
