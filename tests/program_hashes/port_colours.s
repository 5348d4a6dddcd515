; Shows what the controller ports and the H counter read as the backdrop
; colour, over and over with the display off: every read lands in the
; picture at the beam's position, so a read a dot early or late changes it.
        .org 0
        di
        ld sp,0xdff0
        ld a,0x04               ; register 0: mode 4
        out (0xbf),a
        ld a,0x80
        out (0xbf),a
        ld a,0x00               ; register 1: display off
        out (0xbf),a
        ld a,0x81
        out (0xbf),a
        ld a,0x00               ; register 7: backdrop is sprite colour 0
        out (0xbf),a
        ld a,0x87
        out (0xbf),a
loop:   in a,(0xdc)
        call backdrop
        in a,(0xdd)
        call backdrop
        in a,(0x7f)             ; H counter, latched by the phaser's TH
        call backdrop
        rrca
        rrca
        call backdrop
        jr loop

; Colour A for the backdrop (CRAM entry 16).
backdrop:
        ld b,a
        ld a,0x10
        out (0xbf),a
        ld a,0xc0
        out (0xbf),a
        ld a,b
        out (0xbe),a
        ret
