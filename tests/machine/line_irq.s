; Counts line interrupts in 0xC000; the reload value for register 10 is the
; byte at 0x0100, which each test sets before loading.
        .org 0
        di
        ld sp,0xdff0
        im 1
        ld a,(0x0100)
        out (0xbf),a
        ld a,0x8a
        out (0xbf),a
        ld a,0x10
        out (0xbf),a
        ld a,0x80
        out (0xbf),a
        ei
idle:   halt
        jr idle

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
reload: .byte 10
