; The test programs' log: stores A, then the V counter, at the address kept
; in 0xC000, and moves that address on by two within its page. Changes A
; and the flags; the caller keeps what it needs of them.
log:    push hl
        ld hl,(0xc000)
        ld (hl),a
        inc l
        in a,(0x7e)
        ld (hl),a
        inc l
        ld (0xc000),hl
        pop hl
        ret
