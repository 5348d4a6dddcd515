; Shows the console's RESET button in the picture: the whole screen (the
; backdrop and background colour 0) turns red while bit 4 of port $DD reads 0
; and green while it reads 1.
        .org 0
        di
        ld sp,0xdff0
        ld a,0x04               ; register 0: mode 4
        out (0xbf),a
        ld a,0x80
        out (0xbf),a
        ld a,0x00               ; register 7: backdrop is sprite colour 0
        out (0xbf),a
        ld a,0x87
        out (0xbf),a
loop:   ld b,0x03               ; red (--BBGGRR)
        in a,(0xdd)
        and 0x10
        jr z,paint
        ld b,0x0c               ; green
paint:  xor a                   ; colour RAM 0
        out (0xbf),a
        ld a,0xc0
        out (0xbf),a
        ld a,b
        out (0xbe),a
        ld a,0x10               ; colour RAM 16
        out (0xbf),a
        ld a,0xc0
        out (0xbf),a
        ld a,b
        out (0xbe),a
        jr loop
