; Both units send bytes back to back at the fastest speed and take an NMI
; for each byte they receive: the cable never rests.
        .org 0
        di
        ld sp,0xdff0
        jp start

        .org 0x66
        push af
        in a,(0x04)
        ld (0xc000),a
        pop af
        retn

start:  ld a,0x38                ; transmit and receive enable, NMI on reception
        out (0x05),a
        ld b,0
send:   in a,(0x05)
        rra
        jr c,send
        ld a,b
        out (0x03),a
        out (0x01),a             ; and the parallel pins
        inc b
        jr send
