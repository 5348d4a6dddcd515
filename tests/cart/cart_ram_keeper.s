; A small program keeping its settings as a compiler writes it: the
; cartridge RAM switched in at 0x8000 by a store through HL to the control
; register at 0xFFFC, 256 bytes written there, the RAM switched out and in
; again, and the bytes that read back counted at 0xC000. Assembled with
; REGISTER_STORE defined, each store is LD (HL),B after LD B,n, the value
; in a register; else LD (HL),n.
        .macro ram_control value
        ld hl,0xfffc
        .ifdef REGISTER_STORE
        ld b,\value
        ld (hl),b
        .else
        ld (hl),\value
        .endif
        .endm

        .org 0
        di
        ld sp,0xdff0
        ram_control 0x08        ; cartridge RAM at 0x8000
        ld hl,0x8000
        ld b,0
fill:   ld a,l
        xor 0x5a
        ld (hl),a
        inc hl
        djnz fill
        ram_control 0x00        ; the cartridge's own bank again
        ram_control 0x08
        ld hl,0x8000
        ld de,0
        ld b,0
check:  ld a,l
        xor 0x5a
        cp (hl)
        jr nz,next
        inc de
next:   inc hl
        djnz check
        ld (0xc000),de
stop:   jr stop
