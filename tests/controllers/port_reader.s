; Reads the controller ports, the H counter and the tablet's windows over and
; over into 0xC000-0xC004, writing the byte at 0xC010 to 0x6000 (the tablet's
; axis select) each pass.
        .org 0
        di
        ld sp,0xdff0
        ld a,2
        ld (0xffff),a           ; Sega mapper set-up, twice as games do
        ld (0xffff),a
loop:   in a,(0xdc)
        ld (0xc000),a
        in a,(0xdd)
        ld (0xc001),a
        in a,(0x7f)
        ld (0xc002),a
        ld a,(0xc010)
        ld (0x6000),a
        ld a,(0x8000)
        ld (0xc003),a
        ld a,(0xa000)
        ld (0xc004),a
        jr loop
