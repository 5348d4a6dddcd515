; Tone 0 at period 254 and tone 1 at period 100, both at full volume; on a
; Game Gear the byte at 0x100, when not zero, goes to the stereo port first.
        .org 0
        di
        ld a,(stereo)
        or a
        jr z,tones
        out (0x06),a
tones:  ld hl,writes
        ld b,6
        ld c,0x7f
        otir
stop:   halt
        jr stop

writes: .db 0x8e, 0x0f, 0x90, 0xa4, 0x06, 0xb0

        .org 0x100
stereo: .db 0
