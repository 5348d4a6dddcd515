; Reads the FM control port, keys a note on channel 0 with the output still
; off, waits about 28 frames, then turns the output on.
        .org 0
        di
        ld sp,0xdff0
        in a,(0xdc)
        ld (0xc002),a
        in a,(0xf2)
        ld (0xc000),a
        ld hl,writes
        ld b,3
next:   ld a,(hl)
        out (0xf0),a
        inc hl
        ld a,(hl)
        out (0xf1),a
        inc hl
        djnz next
        ld bc,0
wait:   dec bc
        ld a,b
        or c
        jr nz,wait
        ld a,1
        out (0xf2),a
        in a,(0xf2)
        ld (0xc001),a
done:   jr done

; Instrument 1 at full volume, F-number 0x120, block 3, key on.
writes: .byte 0x30,0x10, 0x10,0x20, 0x20,0x17
