; Copies what it reads at 0x0200, 0x0201 and 0xC020 to 0xC010-0xC012, over
; and over, counting passes in 0xC000.
        .org 0
        di
        ld sp,0xdff0
        ld a,0x11
        ld (0xc020),a
loop:   ld a,(0x0200)
        ld (0xc010),a
        ld a,(0x0201)
        ld (0xc011),a
        ld a,(0xc020)
        ld (0xc012),a
        ld hl,0xc000
        inc (hl)
        jr loop

        .org 0x200
        .byte 0x55, 0x66
