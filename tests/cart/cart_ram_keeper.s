; A small program keeping its settings as a compiler writes it: the
; cartridge RAM switched in at 0x8000 by a store through HL to the control
; register at 0xFFFC, 256 bytes written there, the RAM switched out and in
; again, and the bytes that read back counted at 0xC000.
        .org 0
        di
        ld sp,0xdff0
        ld hl,0xfffc
        ld (hl),0x08            ; cartridge RAM at 0x8000
        ld hl,0x8000
        ld b,0
fill:   ld a,l
        xor 0x5a
        ld (hl),a
        inc hl
        djnz fill
        ld hl,0xfffc
        ld (hl),0x00            ; the cartridge's own bank again
        ld hl,0xfffc
        ld (hl),0x08
        ld hl,0x8000
        ld de,0
check:  ld a,l
        xor 0x5a
        cp (hl)
        jr nz,next
        inc de
next:   inc hl
        djnz check
        ld (0xc000),de
stop:   jr stop
