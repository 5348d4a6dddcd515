; Counts non-maskable interrupts (pause presses) in 0xC000.
        .org 0
        di
        ld sp,0xdff0
        xor a
        ld (0xc000),a
idle:   jr idle

        .org 0x66
        push af
        ld a,(0xc000)
        inc a
        ld (0xc000),a
        pop af
        retn
