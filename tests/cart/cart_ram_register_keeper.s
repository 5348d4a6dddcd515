; cart_ram_keeper.s as a compiler writes it with the value in a register:
; every store to the cartridge-RAM control register at 0xFFFC is LD (HL),B
; after LD HL,0xFFFC and LD B,n. 256 bytes are written to the cartridge RAM
; at 0x8000, the RAM switched out and in again, and the bytes that read back
; counted at 0xC000.
        .org 0
        di
        ld sp,0xdff0
        ld hl,0xfffc
        ld b,0x08               ; cartridge RAM at 0x8000
        ld (hl),b
        ld hl,0x8000
        ld b,0
fill:   ld a,l
        xor 0x5a
        ld (hl),a
        inc hl
        djnz fill
        ld hl,0xfffc
        ld b,0x00               ; the cartridge's own bank again
        ld (hl),b
        ld hl,0xfffc
        ld b,0x08
        ld (hl),b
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
