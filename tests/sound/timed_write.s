; Tone 0 keeps period 0 (a level, not a tone); after a delay of 13 cycles
; per count in the byte at 0x100 it gets full volume: one step in the sound.
        .org 0
        di
        ld a,(delay)
        ld b,a
wait:   djnz wait
        ld a,0x90
        out (0x7f),a
stop:   halt
        jr stop

        .org 0x100
delay:  .db 1
