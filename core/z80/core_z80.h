// The Z80 instruction set, cycle by cycle. The processor owns its registers,
// interrupt state and opcode table; memory, ports, time and the interrupt
// lines belong to its host, the class that implements the eight operations
// `Core_z80` declares virtual. The instruction set is a template on that
// host: the console's `Cpu` is its own host, bound at compile time, so every
// access of its handlers is a direct call; `Core_z80` is the host for every
// other implementation (the tests' machines), through the virtual operations.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "core/z80/flags.h"

class Serializer;

// What the processor holds: registers, interrupt state, the latches; with
// the register work that needs no bus.
class Z80State {
 public:
  // Operand kinds the handler families are instantiated for.
  enum class Reg8 : uint8_t { B, C, D, E, H, L, F, A, IXl, IXh, IYl, IYh, R, I };
  enum class Reg16 : uint8_t { AF, BC, DE, HL, IX, IY, SP };
  enum class Index : uint8_t { IX = 4, IY = 5 };  // the Reg16 of the index register
  enum class AluOp : uint8_t { Add, Adc, Sub, Sbc, And, Xor, Or, Cp };
  enum class RotOp : uint8_t { Rlc, Rrc, Rl, Rr, Sla, Sra, Sll, Srl };

  // One bank of the register file, in storage order.
  struct Bank {
    uint16_t af, bc, de, hl, ix, iy, sp, pc;
  };

  Z80State();
  Z80State(const Z80State&) = delete;
  Z80State& operator=(const Z80State&) = delete;

  void reset() { reset_registers(); }
  void reset_registers();
  // The processor's 49-byte save-state block.
  void serialize(Serializer& stream);
  // The byte an interrupting device supplies: the last one on the bus.
  uint8_t data_bus() const { return bus_latch; }

  // ---- State (saved with the unit, so reachable by the derived class) ----
  Bank regs{};  // the working set
  Bank alt{};   // AF', BC', DE', HL' and four words no instruction uses
  uint8_t r = 0;
  uint8_t i = 0;
  uint8_t op_data = 0;      // data byte of the current memory or immediate operand
  int8_t displacement = 0;  // d of (IX+d) or of a relative jump
  uint16_t op_address = 0;  // immediate address, or the address BIT takes X and Y from
  uint8_t bus_latch = 0;    // last byte read from memory or a port
  uint16_t key = 0;         // (prefix << 8) | opcode of the instruction being run
  uint8_t redispatch = 0;   // non-zero: the low byte of key is the next opcode
  bool halted = false;
  bool nmi_pending = false;
  bool irq_pending = false;
  uint8_t im = 0;
  bool hold_off = false;  // skip the next interrupt service
  bool iff1 = false;
  bool iff2 = false;

  // Pointers into the register file by Reg8 and Reg16 number, for code that
  // picks a register at run time; the handlers are instantiated per register.
  std::array<uint8_t*, 14> reg8_table{};
  std::array<uint16_t*, 7> reg16_table{};

 protected:
  ~Z80State() = default;

  bool condition(int cc) const {
    const uint8_t f = uint8_t(regs.af);
    switch (cc) {
      case 0: return !(f & Flag::Z);
      case 1: return f & Flag::Z;
      case 2: return !(f & Flag::C);
      case 3: return f & Flag::C;
      case 4: return !(f & Flag::V);
      case 5: return f & Flag::V;
      case 6: return !(f & Flag::S);
      default: return f & Flag::S;
    }
  }
  // R counts in its low seven bits only.
  void count_r(unsigned n = 1) { r = uint8_t((r & 0x80) | ((r + n) & 0x7F)); }

  // ---- Registers by operand kind, resolved at compile time ----
  template <Reg8 x>
  uint8_t& reg8() {
    static_assert(std::endian::native == std::endian::little);
    if constexpr (x == Reg8::R) {
      return r;
    } else if constexpr (x == Reg8::I) {
      return i;
    } else {
      // Byte offsets into the working bank: each word's high byte is second.
      constexpr int offset[] = {3, 2, 5, 4, 7, 6, 0, 1, 8, 9, 10, 11};
      return reinterpret_cast<uint8_t*>(&regs)[offset[int(x)]];
    }
  }
  template <Reg16 x>
  uint16_t& reg16() {
    if constexpr (x == Reg16::AF)
      return regs.af;
    else if constexpr (x == Reg16::BC)
      return regs.bc;
    else if constexpr (x == Reg16::DE)
      return regs.de;
    else if constexpr (x == Reg16::HL)
      return regs.hl;
    else if constexpr (x == Reg16::IX)
      return regs.ix;
    else if constexpr (x == Reg16::IY)
      return regs.iy;
    else
      return regs.sp;
  }
  template <Index x>
  uint16_t& index_reg() {
    return reg16<Reg16(x)>();
  }
  uint8_t& a() { return reg8<Reg8::A>(); }
  uint8_t& f() { return reg8<Reg8::F>(); }

  // ---- Shared arithmetic ----
  uint8_t add8(uint8_t x, uint8_t v, uint8_t carry = 0);
  uint8_t adc8(uint8_t x, uint8_t v) { return add8(x, v, f() & Flag::C); }
  uint8_t sub8(uint8_t x, uint8_t v, uint8_t carry = 0);
  uint8_t sbc8(uint8_t x, uint8_t v) { return sub8(x, v, f() & Flag::C); }
  void adc16(uint16_t v);
  void sbc16(uint16_t v);
  template <AluOp op>
  void alu(uint8_t v);
  template <int dir>
  uint8_t inc_dec8(uint8_t v);  // dir +1: INC, -1: DEC
  uint8_t rlc8(uint8_t v);
  uint8_t rrc8(uint8_t v);
  uint8_t rl8(uint8_t v);
  uint8_t rr8(uint8_t v);
  uint8_t sra8(uint8_t v);
  template <RotOp op>
  uint8_t rot8(uint8_t v);
  void bit_flags(int b, uint8_t v, uint8_t xy_source);
  void block_io_flags(uint8_t v, uint8_t addend);
};

// The instruction set run on `Host`, which supplies mem_read, mem_write,
// port_in, port_out, add_clocks, irq_line, nmi_line and data_bus.
template <class Host>
class Z80Engine : public Z80State {
 public:
  using Handler = void (Z80Engine::*)();

  Z80Engine();

  // The instruction cycle: service, fetch, then the handler of the key.
  inline void service_interrupts();
  inline uint16_t fetch_opcode();
  void run_instruction() {
    service_interrupts();
    const uint16_t k = fetch_opcode();
    (this->*opcode_table[k])();
  }

  // Keyed by (prefix << 8) | opcode; its entries hang on no object, so one
  // table per host, built by the first construction and never changed,
  // serves every processor of it.
  static inline std::array<Handler, 65536> opcode_table{};

 protected:
  ~Z80Engine() = default;

  // ---- Timed access, through the host ----
  Host& host() { return static_cast<Host&>(*this); }
  [[gnu::always_inline]] void spend(uint8_t n) { host().add_clocks(n); }
  [[gnu::always_inline]] void poll_interrupt_lines() {
    // Both lines are always asked: the NMI answer is consumed by asking.
    const bool nmi = host().nmi_line();
    const bool irq = host().irq_line();
    nmi_pending |= nmi;
    irq_pending |= irq;
  }
  // The last cycle of an instruction: the lines are sampled just before it.
  // Handlers do their register work first and end on it: the clock call is
  // then their last act, a jump rather than a call. Nothing outside the
  // processor sees its registers before the instruction ends.
  [[gnu::always_inline]] void sampling_cycle() {
    poll_interrupt_lines();
    spend(1);
  }
  [[gnu::always_inline]] uint8_t read(uint16_t address) { return bus_latch = host().mem_read(address); }
  [[gnu::always_inline]] void write(uint16_t address, uint8_t value) { host().mem_write(address, value); }
  [[gnu::always_inline]] uint8_t read_pc() { return read(regs.pc++); }
  // The timed reads hand their byte to `use` before the poll and the last
  // clock step: an instruction that ends with the read ends on that step.
  struct NoUse {
    void operator()(uint8_t) const {}
  };
  template <class Use = NoUse>
  uint8_t read_cycle(uint16_t address, uint8_t n, bool poll, Use&& use = {}) {
    if (n == 0) return read(address);
    if (n > 1) spend(n - 1);
    use(read(address));
    if (poll) poll_interrupt_lines();
    spend(1);
    return bus_latch;
  }
  template <class Use = NoUse>
  uint8_t fetch_operand(uint8_t n, bool poll, Use&& use = {}) {
    return read_cycle(regs.pc++, n, poll, use);
  }
  void write_cycle(uint16_t address, uint8_t value, uint8_t n, bool poll) {
    if (poll) {
      if (n > 1) spend(n - 1);
      sampling_cycle();
    } else {
      spend(n);
    }
    write(address, value);
  }
  template <class Use = NoUse>
  uint8_t in_cycle(uint8_t port, uint8_t n, bool poll, Use&& use = {}) {
    if (n > 1) spend(n - 1);
    use(bus_latch = host().port_in(port));
    if (poll) poll_interrupt_lines();
    spend(1);
    return bus_latch;
  }
  void out_cycle(uint8_t port, uint8_t value, bool poll) {
    spend(3);
    if (poll) poll_interrupt_lines();
    spend(1);
    host().port_out(port, value);
  }
  void push16(uint16_t value, bool poll) {
    spend(3);
    write(--regs.sp, uint8_t(value >> 8));
    if (poll) {
      spend(2);
      sampling_cycle();
    } else {
      spend(3);
    }
    write(--regs.sp, uint8_t(value));
  }
  // `use` takes the popped word before the last cycle.
  template <class Use>
  void pop16(Use&& use) {
    spend(2);
    const uint8_t lo = read(regs.sp++);
    spend(3);
    const uint8_t hi = read(regs.sp++);
    use(uint16_t(hi << 8 | lo));
    sampling_cycle();
  }
  // A loop that only waits closes with a JR or JP taken: a host that
  // passes such loops hears of each, once the jump is done.
  [[gnu::always_inline]] void jumped() {
    if constexpr (requires(Host & h) { h.jump_taken(); }) host().jump_taken();
  }
  // The two operand bytes of an absolute address, low first: 3 rd PC 3 rd PC+1.
  [[gnu::always_inline]] uint16_t fetch_address() {
    spend(3);
    const uint8_t lo = read_pc();
    spend(3);
    op_address = uint16_t(read_pc() << 8 | lo);
    return op_address;
  }
  // Reads d at PC and forms the index address.
  template <Index x>
  uint16_t index_address() {
    displacement = int8_t(read_pc());
    return uint16_t(index_reg<x>() + displacement);
  }

  // ---- Table builder, one part per handler file ----
  void build_opcode_table();
  void build_alu_keys();
  void build_load_keys();
  void build_control_keys();
  void build_bit_keys();
  void build_index_bit_keys();
  void build_block_io_keys();

  // ---- Handler families ----
  void op_prefix_fallback();

  template <AluOp op, Reg8 x>
  void op_alu_r();
  template <AluOp op>
  void op_alu_n();
  template <AluOp op>
  void op_alu_ihl();
  template <AluOp op, Index x>
  void op_alu_idx();
  // INC (dir +1) and DEC (dir -1), one body each for both.
  template <int dir, Reg8 x>
  void op_inc_dec_r();
  template <int dir>
  void op_inc_dec_ihl();
  template <int dir, Index x>
  void op_inc_dec_idx();
  template <int dir, Reg16 x>
  void op_inc_dec_rr();
  template <Reg16 d, Reg16 s>
  void op_add_hl_rr();
  template <AluOp op, Reg16 x>
  void op_adc_sbc_hl_rr();
  void op_daa();
  void op_cpl();
  void op_scf();
  void op_ccf();
  void op_neg();

  template <Reg8 d, Reg8 s>
  void op_ld_r_r();
  template <Reg8 x>
  void op_ld_r_n();
  template <Reg8 x>
  void op_ld_r_ihl();
  template <Reg8 x>
  void op_ld_ihl_r();
  void op_ld_ihl_n();
  template <Reg8 d, Index x>
  void op_ld_r_idx();
  template <Index x, Reg8 s>
  void op_ld_idx_r();
  template <Index x>
  void op_ld_idx_n();
  template <Reg16 x>
  void op_ld_a_ind();
  template <Reg16 x>
  void op_ld_ind_a();
  void op_ld_a_abs();
  void op_ld_abs_a();
  template <Reg16 x>
  void op_ld_rr_nn();
  template <Reg16 x>
  void op_ld_rr_abs();
  template <Reg16 x>
  void op_ld_abs_rr();
  template <Reg16 x>
  void op_ld_sp_rr();
  void op_ld_a_i();
  void op_ld_a_r();
  void op_ld_i_a();
  void op_ld_r_a();
  void op_ex_de_hl();
  void op_ex_af_af();
  void op_exx();
  template <Reg16 x>
  void op_ex_sp_rr();

  void op_jp();
  template <int cc>
  void op_jp_cc();
  template <Reg16 x>
  void op_jp_rr();
  void op_jr();
  template <int cc>
  void op_jr_cc();
  void op_djnz();
  void op_call();
  template <int cc>
  void op_call_cc();
  void op_ret();
  template <int cc>
  void op_ret_cc();
  void op_retn();
  void op_reti();
  template <uint8_t vector>
  void op_rst();
  template <Reg16 x>
  void op_push_rr();
  template <Reg16 x>
  void op_pop_rr();
  void op_di();
  void op_ei();
  void op_nop();
  template <int mode>
  void op_im();
  void op_halt();

  template <RotOp op>
  void op_rot_a();
  template <RotOp op, Reg8 x>
  void op_rot_r();
  template <RotOp op>
  void op_rot_ihl();
  template <int b, Reg8 x>
  void op_bit_r();
  template <int b>
  void op_bit_ihl();
  template <int b, Reg8 x>
  void op_res_r();
  template <int b>
  void op_res_ihl();
  template <int b, Reg8 x>
  void op_set_r();
  template <int b>
  void op_set_ihl();
  void op_rrd();
  void op_rld();

  // The operation byte of DDCB/FDCB selects one of 256 of these.
  using IndexedOp = void (Z80Engine::*)(uint16_t address);
  static constexpr std::array<IndexedOp, 256> indexed_ops();
  template <Index x>
  void op_idx_cb();
  template <int b>
  void idx_bit(uint16_t address);
  template <RotOp op, Reg8 t>
  void idx_shift(uint16_t address);
  template <int b, bool set, Reg8 t>
  void idx_res_set(uint16_t address);

  template <int dir, bool repeat>
  void op_block_ld();
  template <int dir, bool repeat>
  void op_block_cp();
  template <int dir, bool repeat>
  void op_block_in();
  template <int dir, bool repeat>
  void op_block_out();
  template <Reg8 x>
  void op_in_r_c();
  template <Reg8 x>
  void op_out_c_r();
  void op_in_a_n();
  void op_out_n_a();

 private:
  void service_slow();
  // The byte after a prefix, out of the usual path.
  [[gnu::noinline]] void fetch_second_byte(uint8_t prefix) {
    spend(1);  // the fourth cycle of the prefix's opcode read
    spend(2);
    const uint8_t second = read_pc();
    spend(1);
    count_r();
    key = uint16_t(prefix << 8 | second);
  }
};

// The host of every implementation but the console's: the eight operations
// in slot order, the last with a body of its own.
class Core_z80 : public Z80Engine<Core_z80> {
 public:
  // Slot order matters to the derived class; there is no virtual destructor.
  virtual uint8_t mem_read(uint16_t address) = 0;
  virtual void mem_write(uint16_t address, uint8_t value) = 0;
  virtual uint8_t port_in(uint8_t port) = 0;
  virtual void port_out(uint8_t port, uint8_t value) = 0;
  // Time: 1 to 7 whole CPU cycles a call, one call per machine-cycle group
  // (or part of one where the lines are sampled inside it); a longer group is
  // split, so no call passes more than 7.
  virtual void add_clocks(uint8_t cycles) = 0;
  virtual bool irq_line() = 0;
  virtual bool nmi_line() = 0;  // an edge: true once per request
  virtual uint8_t data_bus();   // the byte an interrupting device supplies

 protected:
  // Not virtual, so never destroyed through a Core_z80 pointer.
  ~Core_z80() = default;
};

extern template class Z80Engine<Core_z80>;

template <class Host>
inline void Z80Engine<Host>::service_interrupts() {
  // Nothing held off and nothing requested: the usual case, one test.
  if (!(hold_off | nmi_pending | irq_pending)) [[likely]]
    return;
  if (hold_off) {
    hold_off = false;
    return;
  }
  if (nmi_pending || (iff1 && irq_pending)) {
    service_slow();
    return;
  }
  nmi_pending = irq_pending = false;
}

template <class Host>
inline uint16_t Z80Engine<Host>::fetch_opcode() {
  uint8_t op;
  if (redispatch) [[unlikely]] {
    op = uint8_t(key);
    redispatch = 0;
  } else {
    spend(2);
    op = read_pc();
    spend(1);
    count_r();
  }
  key = op;
  if (op == 0xCB || op == 0xED || (op | 0x20) == 0xFD) [[unlikely]]
    fetch_second_byte(op);
  return key;
}
