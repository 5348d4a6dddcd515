; A Mode 4 picture whose every row differs, drawn by a program that waits in
; HALT between its interrupts, as games wait for the next frame. The byte at
; 0x0100 picks the interrupt: 0 the frame interrupt (the program wakes below
; the picture), any other the line interrupt with that reload value (it wakes
; every that many lines plus one). Each frame interrupt moves the picture up
; a line; each line interrupt moves it one pixel sideways.
        .org 0
        di
        jp start

        .org 0x38
        push af
        in a,(0xbf)             ; bit 7: the frame interrupt
        rlca
        jr nc,line
        ld a,(0xc000)
        inc a
        ld (0xc000),a
        out (0xbf),a
        ld a,0x89
        out (0xbf),a
        jr done
line:   ld a,(0xc001)
        inc a
        ld (0xc001),a
        out (0xbf),a
        ld a,0x88
        out (0xbf),a
done:   pop af
        ei
        reti

        .org 0x66
        retn

        .org 0x100
reload: .byte 0
registers:
        .byte 0x06, 0x80, 0xff, 0xff, 0xff, 0xff, 0xfb, 0x00, 0x00, 0x00, 0xff

start:
        ld sp,0xdff0
        im 1
        ld hl,registers         ; display off while the tables are written
        ld b,11
        ld c,0x80
setreg: ld a,(hl)
        out (0xbf),a
        ld a,c
        out (0xbf),a
        inc hl
        inc c
        djnz setreg
        ld a,(reload)
        out (0xbf),a
        ld a,0x8a
        out (0xbf),a

        xor a                   ; patterns 0-255 from 0x0000: byte k = (k >> 1 ^ k) + (k >> 8)
        out (0xbf),a
        ld a,0x40
        out (0xbf),a
        ld de,0
pattern:
        ld a,e
        srl a
        xor e
        add a,d
        out (0xbe),a
        inc de
        ld a,d
        cp 0x20
        jr nz,pattern

        xor a                   ; names at 0x3800: tiles 0, 3, 6, ... in palette 0
        out (0xbf),a
        ld a,0x78
        out (0xbf),a
        ld hl,32 * 28
        ld b,0
names:  ld a,b
        out (0xbe),a
        xor a
        out (0xbe),a
        ld a,b
        add a,3
        ld b,a
        dec hl
        ld a,h
        or l
        jr nz,names

        xor a                   ; no sprites: the list ends at its first entry
        out (0xbf),a
        ld a,0x7f
        out (0xbf),a
        ld a,0xd0
        out (0xbe),a

        xor a                   ; colours: entry k = 2k + 1 (both palettes)
        out (0xbf),a
        ld a,0xc0
        out (0xbf),a
        ld b,64
        ld a,1
colour: out (0xbe),a
        add a,2
        djnz colour

        ld a,(reload)           ; display on, with the one interrupt asked for
        or a
        ld a,0xe0
        jr z,enable
        ld a,0x16
        out (0xbf),a
        ld a,0x80
        out (0xbf),a
        ld a,0xc0
enable: out (0xbf),a
        ld a,0x81
        out (0xbf),a
        ei
idle:   halt
        jr idle
