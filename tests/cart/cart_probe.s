; Sets the Sega mapper's slot 2 the way most cartridges do, then leaves 0xA5
; in 0xC000 to show that it runs.
        .org 0
        di
        ld sp,0xdff0
        ld a,2
        ld (0xffff),a
        ld (0xffff),a
        ld a,0xa5
        ld (0xc000),a
idle:   jr idle
