#include "core/system.h"

// Unit 1 first, then unit 2; both after the constant-initialised interface.
System System::unit1{1};
System System::unit2{2};

System::System(int unit_id)
    : bus(*this, cart, work_ram, sg_ram, rom, battery_ram, bios, extra_ram),
      link(*this, cpu, bus),
      cpu(*this, bus, vdp, psg, ym2413, controllers),
      vdp(*this, cpu, bus, video_ram),
      psg_unit(*this, cpu, bus, psg),
      fm_unit(*this, cpu, bus, ym2413),
      id(unit_id),
      gg_buffer(std::make_unique<std::uint16_t[]>(160 * 240)) {
  bus.attach_unused_ports(&cpu);
}

// Every load replaces the cartridge: the old pages and co-threads must not
// run on into the new one before it is powered.
void System::begin_load(int type) {
  schedule.stop();
  bus.clear_pages();
  system_type = type;
  link_mode = false;
}

void System::cheats_changed() {
  unit1.bus.regions_changed();
  unit2.bus.regions_changed();
}

void System::map_cartridge(std::uint8_t* image, std::uint32_t size, std::uint8_t* ram, std::uint32_t ram_size) {
  rom.view(image, size);
  battery_ram.view(ram, ram_size);
  bios.view(nullptr, 0);
  extra_ram.view(nullptr, 0);
  bus.regions_changed();
}

void System::load_sms(std::uint8_t* image, std::uint32_t size) {
  begin_load(SystemType::Sms);
  cart.load(image, size, false);
  measure_state_size();
}

void System::load_sg1000(std::uint8_t* image, std::uint32_t size) {
  begin_load(SystemType::Sg1000);
  cart.load(image, size, false);
  measure_state_size();
}

void System::load_gg(std::uint8_t* image, std::uint32_t size, int mode) {
  begin_load(SystemType::GameGear);
  cart.load(image, size, mode == LoadMode::SmsMode);
  link_mode = mode == LoadMode::Link;
  measure_state_size();
}

void System::load_sms_mapped(std::uint8_t* image, std::uint32_t size, std::uint8_t* ram, std::uint32_t ram_size,
                             int mapper, int new_region, std::uint32_t new_revision) {
  begin_load(SystemType::Sms);
  cart.unload();
  cart.mapper = mapper;
  cart.region = new_region;
  region = new_region;
  revision = new_revision;
  game_3d = false;
  map_cartridge(image, size, ram, ram_size);
  cart.loaded = true;
  measure_state_size();
}

std::uint32_t System::load_bios(std::uint8_t* image, std::uint32_t size) {
  bios.view(image, size);
  bus.regions_changed();
  return bios.size();
}

void System::power() {
  if (!cart.loaded) return;
  bus.power();
  bool ready = cpu.power();
  ready = vdp.power() && ready;
  ready = psg_unit.power() && ready;
  ready = fm_unit.power() && ready;
  ready = link.power() && ready;
  controllers.power();
  init_threads();
  // A chip without its co-thread or buffers cannot run: the unit stays off.
  if (!ready) schedule.stop();
}

// Unit 1 hands over while it has run ahead (the counter below 0), unit 2
// while it has caught up; each resumes exactly where it last handed over.
void System::sync_link_partner() {
  if (!linked() || !partner->linked() || !partner->powered()) return;
  const bool ahead = id == 1 ? Gear2Gear::link_counter < 0 : Gear2Gear::link_counter >= 0;
  if (!ahead) return;
  schedule.resume_thread = cothread_active();
  cothread_switch(partner->schedule.resume_thread);
}

void System::reset() {
  if (!cart.loaded) return;
  if (system_type == SystemType::Sg1000 || (system_type == SystemType::Sms && revision == 0))
    cpu.press_reset();
  else
    power();
}

void System::refresh_image_tails() {
  rom.refresh_tail();
  bios.refresh_tail();
}

void System::run_frame() {
  if (!powered()) return;
  refresh_image_tails();
  if (linked()) partner->refresh_image_tails();  // it runs inside this frame
  if (id == 1) {
    host().input_poll();
    controllers.update();
  }
  schedule.run();
}

void System::unload() {
  link_mode = game_3d = fm = disable_3d = false;
  cart.unload();
  state_size = 0;
}
