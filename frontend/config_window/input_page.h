// The input page of the configuration window: which device sits on each
// controller port, the key, mouse or controller input bound to every control
// of the ten emulated devices, the capture of a new one by pressing it, and
// the clearing of a device's bindings. Everything it shows or changes goes
// through the emulation host; the port devices are settings.
#pragma once

#include <QObject>

class CaptureGuard;
class Language;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

class InputGui : public QObject {
  Q_OBJECT

 public:
  InputGui();

  void build();
  // Shows the bindings once the host's input manager exists.
  void load();
  // After a capture stored its code: the bindings and the hint again.
  void refresh();
  // `skip_reload`: only the texts, not the bindings (while building).
  void retranslate(bool skip_reload);

  QWidget* widget() const { return page; }
  QComboBox* device_selector() const { return devices; }
  QComboBox* port_selector(int port) const { return port == 0 ? port1 : port2; }
  QTreeWidget* binding_tree() const { return tree; }
  QLabel* hint_label() const { return hint; }
  QPushButton* clear_button() const { return clear; }
  // True while a capture waits for the click that asked for it to end.
  bool capture_deferred() const { return deferred_device >= 0; }

 private slots:
  void slot_set_device_map(int device);
  void slot_map_input();
  void slot_change_port(int entry);
  void slot_empty_device();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fill_devices();
  void build_ports(QComboBox* selector, int port);
  void show_register_hint();
  void start_deferred_capture();

  Language* language;
  QWidget* page = nullptr;
  QVBoxLayout* layout = nullptr;
  QComboBox* devices = nullptr;
  QLabel* arrow = nullptr;
  QPushButton* clear = nullptr;
  QTreeWidget* tree = nullptr;
  QLabel* hint = nullptr;
  QLabel* port1_label = nullptr;
  QLabel* port2_label = nullptr;
  QComboBox* port1 = nullptr;
  QComboBox* port2 = nullptr;
  // Keeps a capture's input away from the page's widgets.
  CaptureGuard* guard = nullptr;
  // The binding captured last, and the one whose capture starts once every
  // mouse button is up again.
  int captured_device = -1;
  int captured_binding = -1;
  int deferred_device = -1;
  int deferred_binding = -1;
};
