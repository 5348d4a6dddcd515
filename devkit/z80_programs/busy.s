; A busy program: a frame interrupt, video memory writes, sound-chip writes
; and bank switching in every pass of the main loop.
        .org 0
        di
        ld sp,0xdff0
        im 1
        ld a,0x60
        out (0xbf),a
        ld a,0x81
        out (0xbf),a
        ld a,0x00
        out (0xbf),a
        ld a,0x40
        out (0xbf),a
        ei
        jp main

        .org 0x38
        push af
        in a,(0xbf)
        ld a,(0xc000)
        inc a
        ld (0xc000),a
        pop af
        ei
        reti

        .org 0x66
        retn

        .org 0x100
main:   ld hl,0xc100
        ld b,0
fill:   ld a,(hl)
        add a,b
        ld (hl),a
        inc hl
        out (0xbe),a
        djnz fill
        ld a,(0xc001)
        inc a
        ld (0xc001),a
        and 0x0f
        or 0x90
        out (0x7f),a
        ld a,(0xc001)
        and 0x03
        ld (0xffff),a
        ld a,(0x8000)
        ld (0xc002),a
        jr main
