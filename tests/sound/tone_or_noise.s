; Tone 0 at period 0x040, or white noise at rate 0 when the byte at 0x100 is
; not zero, at full volume, written through the port in the byte at 0x101
; (0x7F when that is zero).
        .org 0
        di
        ld a,(port)
        or a
        jr nz,have_port
        ld a,0x7f
have_port:
        ld c,a
        ld hl,tone
        ld a,(noise)
        or a
        jr z,play
        ld hl,white
play:   ld b,3
        otir
stop:   halt
        jr stop

tone:   .db 0x80, 0x04, 0x90    ; period 0x040, attenuation 0
white:  .db 0xe4, 0xf0, 0x9f    ; white noise at rate 0, attenuation 0; tone 0 off

        .org 0x100
noise:  .db 0
port:   .db 0
