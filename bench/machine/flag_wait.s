; A program that waits for its frame on a flag the frame interrupt sets:
; a little work a frame (256 bytes to video memory, a tone), then
; LD A,(nn) / OR A / JR Z until the flag is set.
        .org 0
        di
        ld sp,0xdff0
        im 1
        ld a,0x60
        out (0xbf),a
        ld a,0x81
        out (0xbf),a
        jp main

        .org 0x38
        push af
        in a,(0xbf)
        ld a,1
        ld (0xc001),a
        pop af
        ei
        reti

        .org 0x66
        retn

        .org 0x100
main:   ei
        ld a,0x00
        out (0xbf),a
        ld a,0x40
        out (0xbf),a
        ld a,(0xc000)
        inc a
        ld (0xc000),a
        ld b,0
fill:   out (0xbe),a
        inc a
        djnz fill
        and 0x0f
        or 0x80
        out (0x7f),a
        xor a
        ld (0xc001),a
wait:   ld a,(0xc001)
        or a
        jr z,wait
        jr main
