; A BIOS that only shows it ran: 0xB1 in 0xC000, then it waits for ever.
        .org 0
        di
        ld a,0xb1
        ld (0xc000),a
idle:   jr idle
